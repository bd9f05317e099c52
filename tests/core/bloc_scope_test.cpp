#include "bloc_list.h"
#include "core/bloc_scope.h"
#include "pages/wrap_page/bloc/service_message_cubit.h"

#include <gtest/gtest.h>

namespace marlowen {
namespace {

TEST(BlocScopeTest, CreatesEachHolderOnFirstLookupAndKeepsIt)
{
    int created = 0;
    BlocScope scope;
    scope.registerLazy<ServiceMessageCubit>([&created] {
        ++created;
        return std::make_unique<ServiceMessageCubit>();
    });
    EXPECT_FALSE(scope.isCreated<ServiceMessageCubit>());
    EXPECT_EQ(created, 0);
    ServiceMessageCubit& first = scope.get<ServiceMessageCubit>();
    ServiceMessageCubit& second = scope.get<ServiceMessageCubit>();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(created, 1);
    EXPECT_TRUE(std::holds_alternative<ServiceMessageInitial>(first.state()));
}

TEST(BlocScopeTest, ChildScopeAnswersWithItsOwnInstanceAndDefersTheRest)
{
    BlocScope root;
    BlocList{}.initBloc(root);
    BlocScope wrap{&root};
    wrap.registerLazy<ServiceMessageCubit>([] { return std::make_unique<ServiceMessageCubit>(); });

    EXPECT_NE(&wrap.get<ServiceMessageCubit>(), &root.get<ServiceMessageCubit>());

    BlocScope pageScope{&wrap}; // a screen below the root route registers nothing of its own
    EXPECT_EQ(&pageScope.get<ServiceMessageCubit>(), &wrap.get<ServiceMessageCubit>());
}

TEST(BlocScopeTest, LookupOfAnUnregisteredHolderFailsClearly)
{
    BlocScope root;
    BlocScope child{&root};
    try {
        (void)child.get<ServiceMessageCubit>();
        FAIL() << "expected HolderNotFound";
    } catch (const HolderNotFound& error) {
        EXPECT_NE(std::string{error.what()}.find("ServiceMessageCubit"), std::string::npos);
    }
}

TEST(BlocListTest, RegistersTheApplicationHoldersInOrder)
{
    BlocScope scope;
    BlocList{}.initBloc(scope);
    EXPECT_EQ(scope.registeredNames(), (QStringList{
                                           QStringLiteral("ServiceMessageCubit"),
                                           QStringLiteral("LoadHouseBloc"),
                                           QStringLiteral("WritePortCommandCubit"),
                                           QStringLiteral("ShowInfoCardBloc"),
                                           QStringLiteral("LoadSectionBloc"),
                                           QStringLiteral("ShowSectionInfoCardBloc"),
                                           QStringLiteral("ShowMenuCubit"),
                                           QStringLiteral("ColorLightCubit"),
                                           QStringLiteral("ApartmentInfoBloc"),
                                           QStringLiteral("FilterDataBloc"),
                                       }));
}

} // namespace
} // namespace marlowen
