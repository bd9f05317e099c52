#pragma once

#include "core/cubit.h"

#include <QtQml/qqmlregistration.h>

#include <variant>

namespace marlowen {

struct ShowMenuInitial {
    bool operator==(const ShowMenuInitial&) const = default;
};
using ShowMenuState = std::variant<ShowMenuInitial>;

// The lighting menu's holder. It has only its initial state: the menu listens to it but
// keeps its own expanded state and flags.
class ShowMenuCubit : public Cubit<ShowMenuState> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found through Blocs")
public:
    explicit ShowMenuCubit(QObject* parent = nullptr);
};

} // namespace marlowen
