#pragma once

#include <QObject>
#include <QString>

#include <exception>
#include <memory>

namespace marlowen {

// Thrown into a handler that resumes after its holder was closed or destroyed, so that the
// handler unwinds without touching the holder. Deliberately not a std::exception: handlers
// that turn failures into states catch std::exception and must not catch this.
struct HolderClosed {};

// The QObject half of every state holder: QML observes stateChanged; the typed state lives
// in Cubit<State>.
class StateHolder : public QObject {
    Q_OBJECT
public:
    explicit StateHolder(QString holderName, QObject* parent = nullptr);
    ~StateHolder() override;

    [[nodiscard]] const QString& holderName() const noexcept { return holderName_; }
    [[nodiscard]] bool isClosed() const noexcept { return !*alive_; }

    // After close() the holder publishes nothing more and in-flight handlers stop at their
    // next guarded await.
    void close();

    // Logs a failure that escaped a handler; the program goes on.
    void reportUnhandledError(std::exception_ptr error) const;
    static void reportUnhandledError(const QString& holderName, std::exception_ptr error);

Q_SIGNALS:
    void stateChanged();

protected:
    [[nodiscard]] std::shared_ptr<const bool> aliveToken() const noexcept { return alive_; }

private:
    QString holderName_;
    std::shared_ptr<bool> alive_{std::make_shared<bool>(true)};
};

} // namespace marlowen
