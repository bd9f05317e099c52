/*
 * Puts the lighting menu on screen over a generated site plan and drives it with synthetic clicks.
 * The constructor draws the pictures, wires the serial link into the holders and publishes them as
 * the root scope, all before show() creates any QML. show() can run again and swaps the old item
 * tree for a new one. The lookups search that tree by object name and give null while there is
 * none.
 */
#include "menu_scene.h"

#include "bloc_list.h"
#include "blocs.h"
#include "services/asset_images.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QQmlComponent>
#include <QRandomGenerator>
#include <QTest>

namespace marlowen::test {

namespace {

// A site plan with something to blur: lawns, streets, building footprints and trees.
QImage drawPlan()
{
    QImage plan{1920, 1080, QImage::Format_RGB32};
    plan.fill(QColor{0x8f, 0xb8, 0x6a});
    QPainter painter{&plan};
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor{0xd9, 0xd4, 0xc7});
    for (int x = 0; x < 1920; x += 320) {
        painter.drawRect(x + 260, 0, 40, 1080);
    }
    for (int y = 0; y < 1080; y += 270) {
        painter.drawRect(0, y + 220, 1920, 36);
    }
    // The fixed seed gives the same number sequence on each run.
    QRandomGenerator random{42};
    for (int x = 0; x < 1920; x += 320) {
        for (int y = 0; y < 1080; y += 270) {
            painter.setBrush(QColor{0xf2, 0xef, 0xe9});
            // Even the largest offsets and sizes clear the streets: the right edge is at most x +
            // 59 + 189 = x + 248, short of the street at x + 260, and the bottom at most y + 198,
            // short of y + 220.
            painter.drawRect(x + 30 + random.bounded(30), y + 30 + random.bounded(20), 150 + random.bounded(40), 110 + random.bounded(40));
            painter.setBrush(QColor{0xb0, 0x5a, 0x3c});
            painter.drawRect(x + 50 + random.bounded(30), y + 60 + random.bounded(20), 60, 50);
            painter.setBrush(QColor{0x3e, 0x7a, 0x3a});
            for (int tree = 0; tree < 6; ++tree) {
                painter.drawEllipse(QPointF(x + random.bounded(250), y + random.bounded(210)), 9, 9);
            }
        }
    }
    return plan;
}

// The two directions mirror each other about x = 16: the tip is at 10 or 22, the ends at 20 or 12.
QImage drawArrow(bool pointsLeft)
{
    QImage arrow{32, 32, QImage::Format_ARGB32_Premultiplied};
    arrow.fill(Qt::transparent);
    QPainter painter{&arrow};
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen{Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin});
    QPainterPath chevron;
    chevron.moveTo(pointsLeft ? 20 : 12, 6);
    chevron.lineTo(pointsLeft ? 10 : 22, 16);
    chevron.lineTo(pointsLeft ? 20 : 12, 26);
    painter.drawPath(chevron);
    return arrow;
}

void save(const QImage& image, const QString& path)
{
    // QImage::save does not create folders, so the parent path has to exist first.
    QDir{}.mkpath(QFileInfo{path}.absolutePath());
    image.save(path);
}

// The plan has to stay the first child, because show() reads its status through
// childItems().value(0).
constexpr auto kScene = R"(
import QtQuick
import Marlowen

Item {
    width: 1920
    height: 1080

    Image {
        id: plan
        anchors.fill: parent
        source: "image://assets/assets/gen_plans/gp_1.png"
        fillMode: Image.PreserveAspectCrop
    }

    AnimatedMenu {
        backdrop: plan
        anchors.top: parent.top
        anchors.topMargin: 305
        anchors.right: parent.right
        anchors.rightMargin: 30
    }
}
)";

} // namespace

MenuScene::MenuScene(const QString& portName)
    : link_{portName}
{
    save(drawPlan(), assets_.filePath(QStringLiteral("assets/gen_plans/gp_1.png")));
    save(drawArrow(true), assets_.filePath(QStringLiteral("assets/image/left-arrow.png")));
    save(drawArrow(false), assets_.filePath(QStringLiteral("assets/image/right-arrow.png")));

    BlocDependencies dependencies{};
    // The holders are given a pointer to link_, which is declared before holderScope_ and so is
    // destroyed after it.
    dependencies.comPortCommands = &link_;
    BlocList{dependencies}.initBloc(holderScope_);
    Blocs::setRootScope(&holderScope_);

    engine_.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The engine takes ownership of the provider.
    engine_.addImageProvider(
        QString::fromLatin1(AssetImageProvider::kProviderId), new AssetImageProvider(std::make_shared<AssetImageStore>(assets_.path())));
    window_.resize(1920, 1080);
}

MenuScene::~MenuScene()
{
    // The items go while the root scope is still set; left to member destruction, they would go
    // after it was cleared.
    root_.reset();
    Blocs::setRootScope(nullptr);
}

bool MenuScene::show()
{
    root_.reset();
    QQmlComponent component{&engine_};
    component.setData(kScene, QUrl{QStringLiteral("qrc:/lighting_test/MenuScene.qml")});
    auto* item = qobject_cast<QQuickItem*>(component.create());
    if (item == nullptr) {
        error_ = component.errorString();
        return false;
    }
    // root_ owns the item; setParentItem() sets only the visual parent.
    root_.reset(item);
    item->setParentItem(window_.contentItem());
    window_.show();
    if (!QTest::qWaitForWindowExposed(&window_)) {
        error_ = QStringLiteral("the window was not exposed");
        return false;
    }
    // The plan picture is decoded off the UI thread; the scene counts as shown once it is drawn.
    auto* plan = item->childItems().value(0);
    // Status 1 is Image.Ready.
    return waitFor([plan] { return plan != nullptr && plan->property("status").toInt() == 1; });
}

QQuickItem* MenuScene::menu() const
{
    return root_ == nullptr ? nullptr : root_->findChild<QQuickItem*>(QStringLiteral("animatedMenu"));
}

QObject* MenuScene::menuState() const
{
    QQuickItem* animatedMenu = menu();
    return animatedMenu == nullptr ? nullptr : animatedMenu->property("logic").value<QObject*>();
}

QQuickItem* MenuScene::item(const char* objectName) const
{
    return root_ == nullptr ? nullptr : root_->findChild<QQuickItem*>(QString::fromLatin1(objectName));
}

// A missing item gives (-1, -1), a point outside the window. A 100x40 item at (200, 300) gives
// (250, 320).
QPointF MenuScene::centreOf(const char* objectName) const
{
    QQuickItem* target = item(objectName);
    return target == nullptr ? QPointF{-1, -1} : target->mapToScene(QPointF{target->width() / 2, target->height() / 2});
}

// The click goes to the window, so an item lying on top at that point receives it instead of the
// named one.
void MenuScene::tap(const char* objectName)
{
    QTest::mouseClick(&window_, Qt::LeftButton, Qt::NoModifier, centreOf(objectName).toPoint());
}

bool MenuScene::waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    QDeadlineTimer deadline{timeoutMs};
    // The condition is tested before the deadline, so it is checked at least once, and once more
    // after the last round of events.
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

} // namespace marlowen::test
