#pragma once

#include "core/bloc_scope.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace marlowen {

class ServiceMessageCubit;

}
Q_MOC_INCLUDE("pages/wrap_page/bloc/service_message_cubit.h")
namespace marlowen {

// QML's door to the application-wide state holders: one property per holder, each created
// on first read by the root's scope (BlocList) and kept for the run.
class Blocs : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(marlowen::ServiceMessageCubit* serviceMessageCubit READ serviceMessageCubit CONSTANT)
public:
    static Blocs* create(QQmlEngine* engine, QJSEngine* scriptEngine);

    // The scope that the application root built; null before the root is mounted.
    static void setRootScope(BlocScope* scope);
    [[nodiscard]] static BlocScope* rootScope();

    [[nodiscard]] ServiceMessageCubit* serviceMessageCubit() const;

private:
    explicit Blocs(QObject* parent = nullptr);

    template <class Holder>
    Holder* holder() const;
};

} // namespace marlowen
