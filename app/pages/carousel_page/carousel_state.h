#pragma once

#include "pages/carousel_page/carousel_controller.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace marlowen {

// The gallery screen's state: the picture list chosen by the title, the carousel controller,
// and the index of the picture shown (0 whenever the gallery is opened), from which the
// counter and the two button fills follow.
class CarouselState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QStringList images READ images NOTIFY titleChanged)
    Q_PROPERTY(marlowen::CarouselController* controller READ controller CONSTANT)
    Q_PROPERTY(int index READ index NOTIFY shownChanged)
    Q_PROPERTY(QString counterText READ counterText NOTIFY shownChanged)
    Q_PROPERTY(bool backDimmed READ backDimmed NOTIFY shownChanged)
    Q_PROPERTY(bool forwardDimmed READ forwardDimmed NOTIFY shownChanged)
public:
    explicit CarouselState(QObject* parent = nullptr);

    [[nodiscard]] QString title() const { return title_; }
    void setTitle(const QString& title);
    [[nodiscard]] QStringList images() const { return images_; }
    [[nodiscard]] CarouselController* controller() const noexcept { return controller_; }

    [[nodiscard]] int index() const noexcept { return index_; }
    // "1 / 13": the picture's position and the list's length.
    [[nodiscard]] QString counterText() const;
    [[nodiscard]] bool backDimmed() const noexcept { return index_ <= 0; }
    [[nodiscard]] bool forwardDimmed() const noexcept { return index_ >= images_.size() - 1; }

    // The carousel's page-changed callback.
    Q_INVOKABLE void onPageChanged(int index);

Q_SIGNALS:
    void titleChanged();
    // The index, or the list it counts in, changed.
    void shownChanged();

private:
    QString title_;
    QStringList images_;
    CarouselController* controller_{nullptr};
    int index_{0};
};

} // namespace marlowen
