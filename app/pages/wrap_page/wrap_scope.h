#pragma once

#include "core/bloc_scope.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace marlowen {

class ServiceMessageCubit;

}
Q_MOC_INCLUDE("pages/wrap_page/bloc/service_message_cubit.h")
namespace marlowen {

// The root route's own scope: a fresh ServiceMessageCubit above every page, so that screens
// below the root route find this instance and not the application-wide one.
class WrapScope : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(marlowen::ServiceMessageCubit* serviceMessageCubit READ serviceMessageCubit CONSTANT)
public:
    explicit WrapScope(QObject* parent = nullptr);
    ~WrapScope() override;

    [[nodiscard]] ServiceMessageCubit* serviceMessageCubit();
    [[nodiscard]] BlocScope& scope() { return *scope_; }

private:
    std::unique_ptr<BlocScope> scope_;
};

} // namespace marlowen
