#pragma once

#include "core/state_holder.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <vector>

namespace marlowen {

class HolderNotFound : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A scope of state holders found by type. Each registration creates its holder on first
// lookup and keeps it until the scope ends; a lookup that the scope cannot answer goes to
// the parent scope (the root route's own scope sits below the application's).
class BlocScope {
public:
    explicit BlocScope(const BlocScope* parent = nullptr) : parent_{parent} {}
    ~BlocScope();
    BlocScope(const BlocScope&) = delete;
    BlocScope& operator=(const BlocScope&) = delete;

    template <class Holder>
    void registerLazy(std::function<std::unique_ptr<Holder>()> create)
    {
        registrations_.push_back(Registration{
            std::type_index{typeid(Holder)},
            QString::fromLatin1(Holder::staticMetaObject.className()).section(QStringLiteral("::"), -1),
            [create = std::move(create)]() -> std::unique_ptr<StateHolder> { return create(); },
            nullptr,
        });
    }

    // Throws HolderNotFound when neither this scope nor a parent registers the type.
    template <class Holder>
    [[nodiscard]] Holder& get() const
    {
        return static_cast<Holder&>(lookup(std::type_index{typeid(Holder)}, Holder::staticMetaObject.className()));
    }

    template <class Holder>
    [[nodiscard]] bool isCreated() const
    {
        const Registration* registration = find(std::type_index{typeid(Holder)});
        return registration != nullptr && registration->instance != nullptr;
    }

    // Holder type names in registration order.
    [[nodiscard]] QStringList registeredNames() const;

private:
    struct Registration {
        std::type_index type;
        QString name;
        std::function<std::unique_ptr<StateHolder>()> create;
        mutable std::unique_ptr<StateHolder> instance;
    };

    [[nodiscard]] const Registration* find(std::type_index type) const;
    StateHolder& lookup(std::type_index type, const char* typeName) const;

    const BlocScope* parent_{nullptr};
    std::vector<Registration> registrations_;
};

} // namespace marlowen
