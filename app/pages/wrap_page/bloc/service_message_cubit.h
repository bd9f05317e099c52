#pragma once

#include "core/cubit.h"

#include <QtQml/qqmlregistration.h>

#include <variant>

namespace marlowen {

struct ServiceMessageInitial {
    bool operator==(const ServiceMessageInitial&) const = default;
};
using ServiceMessageState = std::variant<ServiceMessageInitial>;

// Holder for service messages to the visitor. Nothing publishes one yet: it has only its
// initial state and exists so that screens below the root route can listen to it.
class ServiceMessageCubit : public Cubit<ServiceMessageState> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found through Blocs or WrapScope")
public:
    explicit ServiceMessageCubit(QObject* parent = nullptr);
};

} // namespace marlowen
