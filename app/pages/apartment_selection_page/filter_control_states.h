#pragma once

#include "models/filter_data_model.h"
#include "models/filter_model.h"
#include "pages/apartment_selection_page/bloc/apartment_info_bloc.h"
#include "pages/apartment_selection_page/bloc/filter_data_bloc.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace marlowen {

// What the chip and range rows of the filter panel share: the list holder their choices are
// saved to and the facet holder their chips or bounds come from.
class FilterRowState : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(marlowen::ApartmentInfoBloc* holder READ holder WRITE setHolder NOTIFY holderChanged)
    Q_PROPERTY(marlowen::FilterDataBloc* facetSource READ facetSource WRITE setFacetSource NOTIFY facetSourceChanged)
public:
    using QObject::QObject;

    [[nodiscard]] ApartmentInfoBloc* holder() const { return holder_; }
    void setHolder(ApartmentInfoBloc* holder);
    [[nodiscard]] FilterDataBloc* facetSource() const { return facetSource_; }
    void setFacetSource(FilterDataBloc* source);
    virtual void setFacets(const Facets& facets) = 0;

Q_SIGNALS:
    void holderChanged();
    void facetSourceChanged();

protected:
    // The row's facets, when the facet holder has them.
    void takeFacetsFromSource();

    QPointer<ApartmentInfoBloc> holder_;
    QPointer<FilterDataBloc> facetSource_;
};

// The state of a chip row of the filter panel (buildings or rooms). Made anew with its row;
// after every tap it sends the whole chosen list, which the apartment list then shares.
// The base stays unqualified on purpose: ChipRow.qml says why.
class ChipFilterState : public FilterRowState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Kind kind READ kind WRITE setKind NOTIFY kindChanged)
    Q_PROPERTY(QStringList labels READ labels NOTIFY chipsChanged)
    Q_PROPERTY(QList<bool> isSelectItem READ isSelectItem NOTIFY chipsChanged)
public:
    enum class Kind { Building,
                      Room };
    Q_ENUM(Kind)

    explicit ChipFilterState(QObject* parent = nullptr);

    [[nodiscard]] Kind kind() const noexcept { return kind_; }
    void setKind(Kind kind);
    void setFacets(const Facets& facets) override;

    // The row's first build: its chips from the facets, then the stored choices.
    Q_INVOKABLE void start();
    Q_INVOKABLE void tap(int index);

    // The first chosen chip (-1 when none is): on opening the row scrolls to it.
    Q_INVOKABLE [[nodiscard]] int firstChosen() const;
    // Where a row of `contentWidth` seen through `viewWidth` scrolls to show the chip at
    // [itemX, itemX + itemWidth] whole and clear of the `edge` fades at the row's cut ends:
    // the start while the chip fits there, else the chip just past the start's fade, as far
    // as the row allows.
    Q_INVOKABLE [[nodiscard]] static qreal scrollShowing(qreal viewWidth, qreal contentWidth, qreal itemX, qreal itemWidth, qreal edge);

    [[nodiscard]] QStringList labels() const;
    [[nodiscard]] QList<bool> isSelectItem() const { return isSelectItem_; }
    [[nodiscard]] const ChoiceList& selectedItems() const noexcept { return selectedItems_; }
    [[nodiscard]] std::optional<bool> euro() const noexcept { return euro_; }

Q_SIGNALS:
    void kindChanged();
    void chipsChanged();

private:
    void build();
    void isSelectItemBuildList();
    void isSelectItemUpdateList();
    [[nodiscard]] bool isEuroChip(qsizetype index) const;

    Kind kind_{Kind::Building};
    // Chip i stands for values_[i]; the room row may end with the euro chip.
    std::vector<std::int64_t> values_;
    bool hasEuroChip_{false};
    QList<bool> isSelectItem_;
    ChoiceList selectedItems_{makeChoiceList()};
    std::optional<bool> euro_;
};

// The state of a range row of the filter panel (price or floor): two field texts, from which
// the slider's handles are drawn and the saved values parsed.
// The base stays unqualified on purpose: RangeRow.qml says why.
class RangeFilterState : public FilterRowState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Kind kind READ kind WRITE setKind NOTIFY kindChanged)
    Q_PROPERTY(QString lowerText READ lowerText NOTIFY textsChanged)
    Q_PROPERTY(QString upperText READ upperText NOTIFY textsChanged)
    Q_PROPERTY(double from READ from NOTIFY boundsChanged)
    Q_PROPERTY(double to READ to NOTIFY boundsChanged)
    Q_PROPERTY(double lowerValue READ lowerValue NOTIFY textsChanged)
    Q_PROPERTY(double upperValue READ upperValue NOTIFY textsChanged)
public:
    enum class Kind { Price,
                      Floor };
    Q_ENUM(Kind)

    explicit RangeFilterState(QObject* parent = nullptr);

    [[nodiscard]] Kind kind() const noexcept { return kind_; }
    void setKind(Kind kind);
    void setFacets(const Facets& facets) override;

    // The row's first build: the facet bounds (loadPrice), then the stored choices.
    Q_INVOKABLE void start();
    // The fields' triggers: enter, focus loss (both with the field's text) and slider drags.
    Q_INVOKABLE void updateLower(const QString& text);
    Q_INVOKABLE void updateUpper(const QString& text);
    Q_INVOKABLE void sliderMoved(int handle, double first, double second);
    // Sends both parsed values, or nothing when either text does not parse.
    Q_INVOKABLE void save();

    [[nodiscard]] QString lowerText() const { return lowerText_; }
    [[nodiscard]] QString upperText() const { return upperText_; }
    [[nodiscard]] double from() const noexcept { return from_; }
    [[nodiscard]] double to() const noexcept { return to_; }
    // Handle positions: the texts read as reals, clamped into the bounds, lower never above
    // upper; a text that does not read keeps its handle where it last stood.
    [[nodiscard]] double lowerValue() const noexcept { return lowerValue_; }
    [[nodiscard]] double upperValue() const noexcept { return upperValue_; }

Q_SIGNALS:
    void kindChanged();
    void textsChanged();
    void boundsChanged();

private:
    void loadPrice();
    void redraw();
    void restore();
    void placeHandles();

    Kind kind_{Kind::Price};
    Area range_;
    QString lowerText_;
    QString upperText_;
    double from_{0.0};
    double to_{1.0};
    double lowerRaw_{0.0};
    double upperRaw_{1.0};
    double lowerValue_{0.0};
    double upperValue_{1.0};
};

// The sort drop-down's state: the choice starts at 0 with every new control and is sent (and
// logged) each time the control is built.
class SortFilterState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(marlowen::ApartmentInfoBloc* holder READ holder WRITE setHolder NOTIFY holderChanged)
    Q_PROPERTY(int choice READ choice NOTIFY choiceChanged)
    Q_PROPERTY(QStringList labels READ labels CONSTANT)
public:
    explicit SortFilterState(QObject* parent = nullptr);

    [[nodiscard]] ApartmentInfoBloc* holder() const { return holder_; }
    void setHolder(ApartmentInfoBloc* holder);
    [[nodiscard]] int choice() const noexcept { return choice_; }
    [[nodiscard]] QStringList labels() const;

    // A build of the control: sends the current choice.
    Q_INVOKABLE void built() { saveFilterSortList(choice_); }
    // A pick in the drop-down: the new choice, then the rebuild that sends it.
    Q_INVOKABLE void pick(int value);
    void saveFilterSortList(int value);

Q_SIGNALS:
    void holderChanged();
    void choiceChanged();

private:
    QPointer<ApartmentInfoBloc> holder_;
    int choice_{0};
};

} // namespace marlowen
