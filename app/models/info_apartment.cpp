/*
 * Decodes the answer that lists floors with their apartments, and writes the same records back to
 * JSON. infoApartmentFromJson() parses the text, checks the total of floors and apartments, opens
 * a text cache and decodes floor by floor; each floor decodes its apartments, and each apartment
 * its type. An apartment also gets a house number and a section number, cut from its article and
 * its type name. These two are derived on reading and are not written by toJson(). An exception at
 * any depth leaves the whole call, so no partial list is returned.
 */
#include "models/info_apartment.h"

#include "models/json_reader.h"

#include <QStringView>

namespace marlowen {

using json::ObjectReader;
using json::PathNode;

// The table serves both directions. On reading, a text without an entry ends the decoding; on
// writing, reverse().at() throws std::out_of_range for a value without one. A new enumerator
// therefore needs its text here too.
const EnumValues<LayoutType>& layoutTypeValues()
{
    static const EnumValues<LayoutType> values{{{"Односторонняя", LayoutType::EMPTY}}};
    return values;
}

// Used for an apartment's realty_class and for a floor's building_class, so an entry added here is
// accepted in both.
const EnumValues<Class>& classValues()
{
    static const EnumValues<Class> values{{{"comfort", Class::COMFORT}}};
    return values;
}

namespace {

// Part `index` (0-based) of the trimmed text split at every hyphen, empty parts kept.
std::optional<QString> hyphenPart(const QString& text, qsizetype index)
{
    // Only a view into `text`; the part is copied once, by the toString() at the end.
    const QStringView trimmed{QStringView{text}.trimmed()};
    qsizetype start{0};
    // Each round moves `start` just past the next hyphen. For "K-12-3" and index 1, start becomes
    // 2, the next hyphen is at 4, and the part is the 2 characters "12". Too few hyphens give
    // nullopt.
    for (qsizetype part{0}; part < index; ++part) {
        const qsizetype hyphen{trimmed.indexOf(u'-', start)};
        if (hyphen < 0) {
            return std::nullopt;
        }
        start = hyphen + 1;
    }
    // The last part has no hyphen after it, and a length of -1 makes mid() run to the end. A part
    // may be empty: part 1 of "K-" is an empty text, which is not the same as nullopt.
    const qsizetype end{trimmed.indexOf(u'-', start)};
    return trimmed.mid(start, end < 0 ? -1 : end - start).toString();
}

// The text is looked up exactly as it came, with no trimming or change of case. fail() has to
// throw, since the return below dereferences `found` without another test.
template <class T>
T enumValue(const EnumValues<T>& values, json::Element value, const PathNode* at)
{
    const std::string_view text{json::toUtf8(value, at)};
    const std::optional<T> found{values.value(text)};
    if (!found) {
        json::fail(at, "unknown text \"" + std::string{text} + "\"");
    }
    return *found;
}

// Gives the value a path that ends in its key, so that an unknown text is reported at the field
// and not at the object around it.
template <class T>
T enumField(ObjectReader& read, std::string_view key, const EnumValues<T>& values)
{
    const PathNode node{read.at(), key};
    return enumValue(values, read.required(key), &node);
}

} // namespace

// The second part, which needs at least one hyphen: "12-7-45" gives "7".
std::optional<QString> getNumberHome(const QString& text)
{
    return hyphenPart(text, 1);
}

// The third part, which needs at least two hyphens: "A-7-3" gives "3", while "A-7" gives nullopt.
std::optional<QString> getNumberSection(const QString& text)
{
    return hyphenPart(text, 2);
}

Type Type::fromJson(const simdjson::dom::element& object, const PathNode* at)
{
    ObjectReader read{object, at};
    Type type;
    type.id = read.integer("id");
    type.name = read.sharedText("name");
    type.layoutType = enumField(read, "layout_type", layoutTypeValues());
    return type;
}

nlohmann::ordered_json Type::toJson() const
{
    nlohmann::ordered_json out;
    out["id"] = id;
    out["name"] = json::utf8(name);
    // reverse() builds a new map on each call, so this costs a table copy for every record
    // written.
    out["layout_type"] = layoutTypeValues().reverse().at(layoutType);
    return out;
}

// Reads the fields as they stand in the answer, then derives the two numbers. The derivation comes
// last because it needs the article and the type name already filled in.
FlatSet FlatSet::fromJson(const simdjson::dom::element& object, const PathNode* at)
{
    ObjectReader read{object, at};
    FlatSet flat;
    flat.id = read.integer("id");
    flat.article = read.text("article");
    flat.room = read.integer("room");
    flat.area = read.number("area");
    flat.price = read.integer("price");
    flat.actualPrice = read.integer("actual_price");
    flat.ppm = read.integer("ppm");
    flat.actualPpm = read.integer("actual_ppm");
    {
        // The node extends the path of this apartment, so an error inside the type reads as "type"
        // followed by the inner key.
        const PathNode node{at, "type"};
        flat.type = Type::fromJson(read.required("type"), &node);
    }
    flat.smallLayout = read.optionalSharedText("small_layout");
    flat.bigLayout = read.sharedText("big_layout");
    flat.hover = read.sharedText("hover");
    flat.isTwoFloorFlat = read.boolean("is_two_floor_flat");
    flat.number = read.integer("number");
    flat.design = read.boolean("design");
    flat.whitebox = read.boolean("whitebox");
    flat.furnishing = read.integer("furnishing");
    flat.realtyClass = enumField(read, "realty_class", classValues());
    flat.balcony = read.boolean("balcony");
    flat.masterBedroom = read.boolean("master_bedroom");
    flat.twoBathrooms = read.boolean("two_bathrooms");
    flat.twoWindowsRoom = read.boolean("two_windows_room");
    flat.bathroomWindow = read.boolean("bathroom_window");
    flat.storageDressingRoom = read.boolean("storage_dressing_room");
    flat.terrace = read.boolean("terrace");
    flat.hightflat = read.boolean("hightflat");
    flat.increasedCeilingHeight = read.boolean("increased_ceiling_height");
    flat.studio = read.boolean("studio");
    flat.euro = read.boolean("euro");
    {
        const PathNode node{at, "room_type"};
        // An element may be null and is kept as an empty optional, so the list keeps its length
        // and positions and toJson() can write the null back.
        json::forEachElement(read.array("room_type"), &node, [&](json::Element value, const PathNode* element) {
            flat.roomType.push_back(json::toOptionalInteger(value, element));
        });
    }
    flat.viewApartment = read.boolean("view_apartment");
    flat.smartFlat = read.integer("smart_flat");
    flat.payment = read.integer("payment");
    flat.status = read.boolean("status");
    flat.discount = read.real("discount");
    flat.hasDiscount = read.boolean("has_discount");

    // An article without a hyphen is an error and not an empty number: the exception ends the
    // decoding of the whole answer.
    const std::optional<QString> home{getNumberHome(flat.article)};
    if (!home) {
        const PathNode node{at, "article"};
        json::fail(&node, "no house number (no hyphen) in \"" + flat.article.toStdString() + "\"");
    }
    flat.numberHome = *home;
    // Layout names repeat from floor to floor; their section numbers are worked out once.
    json::TextCache* cache{json::currentTextCache()};
    // There is a cache only while a TextCacheScope is open, as in infoApartmentFromJson(). Without
    // one, as when this method is called on its own, the name is split each time.
    if (cache != nullptr) {
        if (const auto known{cache->sectionNumbers.constFind(flat.type.name)}; known != cache->sectionNumbers.cend()) {
            flat.numberSection = *known;
            // Leaves early for a name already seen. A step that every apartment needs must
            // therefore stand above the cache lookup, or it would be skipped for repeated names.
            return flat;
        }
    }
    const std::optional<QString> section{getNumberSection(flat.type.name)};
    if (!section) {
        // Two linked nodes, because the faulty text lies one level down: the path ends in
        // type.name.
        const PathNode type{at, "type"};
        const PathNode node{&type, "name"};
        json::fail(&node, "no section number (fewer than two hyphens) in \"" + flat.type.name.toStdString() + "\"");
    }
    flat.numberSection = *section;
    // Reached only with a valid number, so the cache holds no failures and a hit needs no check.
    if (cache != nullptr) {
        cache->sectionNumbers.insert(flat.type.name, *section);
    }
    return flat;
}

// Keys come out in the order of these statements, which is the order fromJson() reads them in.
nlohmann::ordered_json FlatSet::toJson() const
{
    nlohmann::ordered_json out;
    out["id"] = id;
    out["article"] = json::utf8(article);
    out["room"] = room;
    out["area"] = area;
    out["price"] = price;
    out["actual_price"] = actualPrice;
    out["ppm"] = ppm;
    out["actual_ppm"] = actualPpm;
    out["type"] = type.toJson();
    out["small_layout"] = json::orNull(smallLayout);
    out["big_layout"] = json::utf8(bigLayout);
    out["hover"] = json::utf8(hover);
    out["is_two_floor_flat"] = isTwoFloorFlat;
    out["number"] = number;
    out["design"] = design;
    out["whitebox"] = whitebox;
    out["furnishing"] = furnishing;
    out["realty_class"] = classValues().reverse().at(realtyClass);
    out["balcony"] = balcony;
    out["master_bedroom"] = masterBedroom;
    out["two_bathrooms"] = twoBathrooms;
    out["two_windows_room"] = twoWindowsRoom;
    out["bathroom_window"] = bathroomWindow;
    out["storage_dressing_room"] = storageDressingRoom;
    out["terrace"] = terrace;
    out["hightflat"] = hightflat;
    out["increased_ceiling_height"] = increasedCeilingHeight;
    out["studio"] = studio;
    out["euro"] = euro;
    // An explicit array, so that an empty list is written as [] and not as null.
    auto rooms = nlohmann::ordered_json::array();
    for (const std::optional<std::int64_t>& value : roomType) {
        rooms.push_back(json::orNull(value));
    }
    out["room_type"] = std::move(rooms);
    out["view_apartment"] = viewApartment;
    out["smart_flat"] = smartFlat;
    out["payment"] = payment;
    out["status"] = status;
    out["discount"] = discount;
    out["has_discount"] = hasDiscount;
    return out;
}

// Reads one floor with its apartments. `at` is the floor's own position, and the apartments' paths
// are built on top of it.
InfoApartment InfoApartment::fromJson(const simdjson::dom::element& object, const PathNode* at)
{
    ObjectReader read{object, at};
    InfoApartment floor;
    floor.id = read.integer("id");
    floor.isActive = read.boolean("is_active");
    floor.number = read.integer("number");
    floor.plan = read.text("plan");
    floor.planImage = read.text("plan_image");
    floor.planImage450 = read.text("plan_image_450");
    floor.hover = read.text("hover");
    floor.gpRoza = read.integer("gp_roza");
    floor.imageWidth = read.integer("image_width");
    floor.imageHeight = read.integer("image_height");
    floor.count = read.integer("count");
    // The lowest prices may be absent, whereas the counts further down are required. An absent
    // price stays distinct from a price of 0.
    floor.studioMinPrice = read.optionalInteger("studio__min_price");
    floor.room1MinPrice = read.optionalInteger("room_1__min_price");
    floor.room2MinPrice = read.optionalInteger("room_2__min_price");
    floor.room3MinPrice = read.optionalInteger("room_3__min_price");
    floor.room4MinPrice = read.optionalInteger("room_4__min_price");
    floor.studioCount = read.integer("studio__count");
    floor.room1Count = read.integer("room_1__count");
    floor.room2Count = read.integer("room_2__count");
    floor.room3Count = read.integer("room_3__count");
    floor.room4Count = read.integer("room_4__count");
    {
        const PathNode node{at, "flat_set"};
        const auto flats{read.array("flat_set")};
        // One allocation for the floor's apartments; each pointer shares ownership of it.
        auto block{std::make_shared<std::vector<FlatSet>>()};
        block->reserve(flats.size());
        json::forEachElement(flats, &node, [&](json::Element value, const PathNode* element) {
            block->push_back(FlatSet::fromJson(value, element));
        });
        floor.flatSet.reserve(block->size());
        // Addresses are taken only once the block is full. Adding to the block later could move
        // its records and leave these pointers dangling.
        for (FlatSet& flat : *block) {
            floor.flatSet.emplace_back(block, &flat);
        }
    }
    floor.buildingClass = enumField(read, "building_class", classValues());
    floor.totalFloors = read.integer("total_floors");
    floor.gpPinPosX = read.real("gp_pin_pos_x");
    floor.gpPinPosY = read.number("gp_pin_pos_y");
    floor.discount = read.real("discount");
    floor.hasDiscount = read.boolean("has_discount");
    floor.architecturalLayoutId = read.opaque("architectural_layout_id");
    return floor;
}

nlohmann::ordered_json InfoApartment::toJson() const
{
    nlohmann::ordered_json out;
    out["id"] = id;
    out["is_active"] = isActive;
    out["number"] = number;
    out["plan"] = json::utf8(plan);
    out["plan_image"] = json::utf8(planImage);
    out["plan_image_450"] = json::utf8(planImage450);
    out["hover"] = json::utf8(hover);
    out["gp_roza"] = gpRoza;
    out["image_width"] = imageWidth;
    out["image_height"] = imageHeight;
    out["count"] = count;
    out["studio__min_price"] = json::orNull(studioMinPrice);
    out["room_1__min_price"] = json::orNull(room1MinPrice);
    out["room_2__min_price"] = json::orNull(room2MinPrice);
    out["room_3__min_price"] = json::orNull(room3MinPrice);
    out["room_4__min_price"] = json::orNull(room4MinPrice);
    out["studio__count"] = studioCount;
    out["room_1__count"] = room1Count;
    out["room_2__count"] = room2Count;
    out["room_3__count"] = room3Count;
    out["room_4__count"] = room4Count;
    auto flats = nlohmann::ordered_json::array();
    // Each pointer is dereferenced without a test, so flatSet must hold no null; fromJson() puts
    // none in.
    for (const auto& flat : flatSet) {
        flats.push_back(flat->toJson());
    }
    out["flat_set"] = std::move(flats);
    out["building_class"] = classValues().reverse().at(buildingClass);
    out["total_floors"] = totalFloors;
    out["gp_pin_pos_x"] = gpPinPosX;
    out["gp_pin_pos_y"] = gpPinPosY;
    out["discount"] = discount;
    out["has_discount"] = hasDiscount;
    out["architectural_layout_id"] = architecturalLayoutId;
    return out;
}

// Written out by hand because a defaulted comparison would compare the apartment pointers, and two
// decodings of the same answer would then differ. A new field has to be added to the chain below,
// or a change in it goes unnoticed.
bool operator==(const InfoApartment& a, const InfoApartment& b)
{
    const auto sameFlats{[&] {
        // Comes before the loop, which uses one index for both lists.
        if (a.flatSet.size() != b.flatSet.size()) {
            return false;
        }
        for (std::size_t i{0}; i < a.flatSet.size(); ++i) {
            if (!(*a.flatSet[i] == *b.flatSet[i])) {
                return false;
            }
        }
        return true;
    }};
    // The chain stops at the first difference, so the apartments are compared only when the fields
    // before sameFlats() are equal.
    return a.id == b.id && a.isActive == b.isActive && a.number == b.number && a.plan == b.plan && a.planImage == b.planImage
        && a.planImage450 == b.planImage450 && a.hover == b.hover && a.gpRoza == b.gpRoza && a.imageWidth == b.imageWidth
        && a.imageHeight == b.imageHeight && a.count == b.count && a.studioMinPrice == b.studioMinPrice
        && a.room1MinPrice == b.room1MinPrice && a.room2MinPrice == b.room2MinPrice && a.room3MinPrice == b.room3MinPrice
        && a.room4MinPrice == b.room4MinPrice && a.studioCount == b.studioCount && a.room1Count == b.room1Count
        && a.room2Count == b.room2Count && a.room3Count == b.room3Count && a.room4Count == b.room4Count && sameFlats()
        && a.buildingClass == b.buildingClass && a.totalFloors == b.totalFloors && a.gpPinPosX == b.gpPinPosX
        && a.gpPinPosY == b.gpPinPosY && a.discount == b.discount && a.hasDiscount == b.hasDiscount
        && a.architecturalLayoutId == b.architecturalLayoutId;
}

// `parsed` is declared first and outlives the loops, since the array and its elements refer to it.
std::vector<InfoApartment> infoApartmentFromJson(std::string_view text, TextPadding padding)
{
    const json::ParsedAnswer parsed{text, padding};
    const auto array{json::topLevelArray(parsed.root())};
    // Counted before any record is built: floors and their apartments.
    std::size_t records{array.size()};
    for (json::Element element : array) {
        simdjson::dom::array flats;
        // A floor whose flat_set is missing or is no array adds nothing here; fromJson() reports
        // it later with its path. Three floors with 40, 38 and 0 apartments give 3 + 78 = 81
        // records.
        if (element.at_key("flat_set").get(flats) == simdjson::SUCCESS) {
            records += flats.size();
        }
    }
    json::checkRecordCount(records);
    // One cache for all floors, so a layout name met on the first floor is not split again on the
    // next. It has to be open before the loop, where FlatSet::fromJson() looks for it, and it ends
    // with this function.
    const json::TextCacheScope sharedTexts;
    std::vector<InfoApartment> floors;
    floors.reserve(array.size());
    std::int64_t index{0};
    for (json::Element element : array) {
        // The node has no parent and carries the floor's 0-based position, so an error in the
        // fourth floor starts with InfoApartment[3].
        const PathNode node{nullptr, "InfoApartment", index++};
        floors.push_back(InfoApartment::fromJson(element, &node));
    }
    return floors;
}

} // namespace marlowen
