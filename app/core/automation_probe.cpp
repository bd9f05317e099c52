#include "core/automation_probe.h"

#include <QColor>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>

#include <memory>
#include <utility>

namespace marlowen {

namespace {

constexpr auto kSocketVariable = "MARLOWEN_PROBE";

QJsonArray rectJson(const QRectF& rect)
{
    return QJsonArray{qRound(rect.x()), qRound(rect.y()), qRound(rect.width()), qRound(rect.height())};
}

QJsonValue valueJson(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::QColor:
        return value.value<QColor>().name(QColor::HexArgb);
    case QMetaType::QUrl:
        return value.toUrl().toString();
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    default:
        return value.toString();
    }
}

// Properties worth seeing from outside; each is reported only by items that have it.
constexpr const char* kReportedProperties[]{"tint", "color", "source", "checked", "currentIndex", "count", "busy", "contentX", "contentWidth", "contentHeight"};

// An item that shows a text.
bool hasText(const QQuickItem& item)
{
    const QVariant text = item.property("text");
    return text.metaType().id() == QMetaType::QString && !text.toString().isEmpty();
}

struct Walk {
    QJsonArray items;
    // Names of the named items above the one visited, nearest last.
    QStringList ancestors;

    void visit(QQuickItem* item, QRectF clip, qreal opacity)
    {
        if (item == nullptr || !item->isVisible()) {
            return;
        }
        opacity *= item->opacity();
        if (opacity <= 0.0) {
            return;
        }
        const QRectF rect = item->mapRectToScene(QRectF{0, 0, item->width(), item->height()});
        const QString name = item->objectName();
        const QVariant textProperty = item->property("text");
        const QString text = textProperty.metaType().id() == QMetaType::QString ? textProperty.toString() : QString{};
        if (!name.isEmpty() || !text.isEmpty()) {
            QJsonObject entry{
                {QStringLiteral("name"), name},
                {QStringLiteral("type"), QString::fromLatin1(item->metaObject()->className())},
                {QStringLiteral("rect"), rectJson(rect)},
                // The part not cut away by clipping ancestors: where a tap lands on it.
                {QStringLiteral("shown"), rectJson(rect.intersected(clip))},
                {QStringLiteral("opacity"), opacity},
            };
            if (textProperty.isValid()) {
                entry.insert(QStringLiteral("text"), text);
            }
            if (!ancestors.isEmpty()) {
                // The boxes it sits in, nearest first: a text is checked against its card.
                QJsonArray within;
                for (auto it = ancestors.crbegin(); it != ancestors.crend(); ++it) {
                    within.append(*it);
                }
                entry.insert(QStringLiteral("within"), within);
            }
            if (item->hasActiveFocus()) {
                entry.insert(QStringLiteral("focus"), true);
            }
            for (const char* property : kReportedProperties) {
                const QVariant value = item->property(property);
                if (value.isValid()) {
                    entry.insert(QString::fromLatin1(property), valueJson(value));
                }
            }
            items.append(entry);
        }
        if (item->clip()) {
            clip = clip.intersected(rect);
        }
        if (!name.isEmpty()) {
            ancestors.append(name);
        }
        for (QQuickItem* child : item->childItems()) {
            visit(child, clip, opacity);
        }
        if (!name.isEmpty()) {
            ancestors.removeLast();
        }
    }
};

// Every visible item that shows a text or has one of `names`.
void collectBare(QQuickItem* item, const QList<QByteArray>& names, QList<QQuickItem*>& found)
{
    if (item == nullptr || !item->isVisible() || item->opacity() <= 0.0) {
        return;
    }
    if (hasText(*item) || names.contains(item->objectName().toUtf8())) {
        found.append(item);
    }
    for (QQuickItem* child : item->childItems()) {
        collectBare(child, names, found);
    }
}

} // namespace

void AutomationProbe::startIfRequested(QQuickWindow& window, StackReader stack)
{
    const QString socketName = qEnvironmentVariable(kSocketVariable);
    if (!socketName.isEmpty()) {
        new AutomationProbe(window, std::move(stack), socketName);
    }
}

AutomationProbe::AutomationProbe(QQuickWindow& window, StackReader stack, const QString& socketName)
    : QObject{&window}, window_{&window}, stack_{std::move(stack)}, server_{new QLocalServer(this)}
{
    QLocalServer::removeServer(socketName);
    connect(server_, &QLocalServer::newConnection, this, &AutomationProbe::accept);
    if (!server_->listen(socketName)) {
        qWarning("%s: cannot listen on %s: %s", kSocketVariable, qPrintable(socketName), qPrintable(server_->errorString()));
    }
}

bool AutomationProbe::isListening() const
{
    return server_->isListening();
}

void AutomationProbe::accept()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { answer(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void AutomationProbe::answer(QLocalSocket* socket)
{
    // Every complete request line gets one snapshot line. "frame" answers only after a frame
    // drawn from the current state is on the screen, so a picture taken then shows it.
    // "bare [name...]" hides every text (and the items named) and answers, after a frame
    // without them, with the snapshot from before: a picture then shows what lies behind each
    // text's box. "dressed" shows them again.
    while (socket->canReadLine()) {
        const QByteArray request = socket->readLine().trimmed();
        const QList<QByteArray> words = request.split(' ');
        if (window_ == nullptr) {
            socket->write(snapshot() + '\n');
        } else if (words.first() == "frame") {
            answerAfterFrame(socket, {});
        } else if (words.first() == "bare") {
            const QByteArray before = snapshot();
            dress();
            QList<QQuickItem*> items;
            collectBare(window_->contentItem(), words.mid(1), items);
            for (QQuickItem* item : items) {
                hidden_.append({item, item->opacity()});
                item->setOpacity(0.0);
            }
            answerAfterFrame(socket, before);
        } else if (words.first() == "dressed") {
            dress();
            answerAfterFrame(socket, {});
        } else {
            socket->write(snapshot() + '\n');
        }
    }
}

void AutomationProbe::dress()
{
    for (const auto& [item, opacity] : std::as_const(hidden_)) {
        if (item != nullptr) {
            item->setOpacity(opacity);
        }
    }
    hidden_.clear();
}

void AutomationProbe::answerAfterFrame(QLocalSocket* socket, QByteArray answer)
{
    // The first swap may end a frame synchronised before the request (the render thread draws
    // while the UI thread goes on); the second one cannot.
    auto connection = std::make_shared<QMetaObject::Connection>();
    auto swaps = std::make_shared<int>(0);
    *connection = connect(
        window_, &QQuickWindow::frameSwapped, this,
        [this, socket = QPointer<QLocalSocket>{socket}, connection, swaps, answer = std::move(answer)] {
            if (++*swaps < 2) {
                window_->update();
                return;
            }
            disconnect(*connection);
            if (socket != nullptr) {
                socket->write((answer.isEmpty() ? snapshot() : answer) + '\n');
            }
        },
        Qt::QueuedConnection);
    window_->update();
}

QByteArray AutomationProbe::snapshot() const
{
    QJsonObject root;
    if (window_ != nullptr) {
        const QRect frame = window_->geometry();
        root.insert(QStringLiteral("window"), rectJson(QRectF{frame}));
        root.insert(QStringLiteral("active"), window_->isActive());
        Walk walk;
        const QRectF whole{0, 0, qreal(frame.width()), qreal(frame.height())};
        walk.visit(window_->contentItem(), whole, 1.0);
        root.insert(QStringLiteral("items"), walk.items);
    }
    root.insert(QStringLiteral("stack"), QJsonArray::fromStringList(stack_ ? stack_() : QStringList{}));
    return QJsonDocument{root}.toJson(QJsonDocument::Compact);
}

} // namespace marlowen
