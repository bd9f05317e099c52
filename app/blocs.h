#pragma once

#include "application_holders.h"
#include "core/bloc_scope.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace marlowen {

// QML's door to the application-wide state holders: one property per holder of
// MARLOWEN_APPLICATION_HOLDERS, each created on first read by the root's scope (BlocList)
// and kept for the run.
class Blocs : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
#define MARLOWEN_HOLDER_PROPERTY(Holder, property, Service) Q_PROPERTY(marlowen::Holder* property READ property CONSTANT)
    MARLOWEN_APPLICATION_HOLDERS(MARLOWEN_HOLDER_PROPERTY)
#undef MARLOWEN_HOLDER_PROPERTY
public:
    static Blocs* create(QQmlEngine* engine, QJSEngine* scriptEngine);

    // The scope that the application root built; null before the root is mounted.
    static void setRootScope(BlocScope* scope);
    [[nodiscard]] static BlocScope* rootScope();

#define MARLOWEN_HOLDER_GETTER(Holder, property, Service) \
    [[nodiscard]] Holder* property() const { return holder<Holder>(); }
    MARLOWEN_APPLICATION_HOLDERS(MARLOWEN_HOLDER_GETTER)
#undef MARLOWEN_HOLDER_GETTER

private:
    explicit Blocs(QObject* parent = nullptr);

    template <class Holder>
    Holder* holder() const
    {
        BlocScope* scope = rootScope();
        if (scope == nullptr) {
            return nullptr;
        }
        auto* instance = &scope->get<Holder>();
        // The scope owns its holders; QML must never collect them.
        keepOutOfQmlsHands(instance);
        return instance;
    }
    static void keepOutOfQmlsHands(QObject* holder);
};

} // namespace marlowen
