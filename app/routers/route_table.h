#pragma once

namespace marlowen {

// The route names C++ code opens by name.
namespace routes {
inline constexpr auto kMain = "MainRoute";
inline constexpr auto kMenu = "MenuRoute";
inline constexpr auto kSection = "SectionRoute";
inline constexpr auto kAboutProject = "AboutProjectRoute";
inline constexpr auto kCarousel = "CarouselRoute";
inline constexpr auto kApartmentSelection = "ApartmentSelectionRoute";
inline constexpr auto kVideoPlayer = "VideoPlayerRoute";
inline constexpr auto kApartmentInfo = "ApartmentInfoRoute";
} // namespace routes

// One screen reachable by name, and its entry in the main menu if it has one.
struct RouteTableEntry {
    const char* name;
    // Below qrc:/qt/qml/Marlowen/.
    const char* page;
    // UTF-8; null: not in the main menu.
    const char* menuLabel{nullptr};
    // The menu shows a play sign after the label.
    bool menuIsVideo{false};
};

// Every route below the root, the initial one first; the main menu lists the entries that
// have a label, in this order. A new screen reachable from the menu is one line here.
inline constexpr RouteTableEntry kRouteTable[]{
    {routes::kMain, "pages/main_page/MainScreen.qml", "Генплан"},
    {routes::kMenu, "pages/menu_page/MenuScreen.qml"},
    {routes::kSection, "pages/section_page/SectionScreen.qml"},
    {routes::kAboutProject, "pages/about_project_page/AboutProjectScreen.qml", "О квартале"},
    {routes::kCarousel, "pages/carousel_page/CarouselScreen.qml"},
    {routes::kApartmentSelection, "pages/apartment_selection_page/ApartmentSelectionScreen.qml", "Подбор квартиры"},
    {routes::kVideoPlayer, "pages/video_player_page/VideoPlayerScreen.qml", "Видео «Marlowen»", true},
    {routes::kApartmentInfo, "pages/apartment_info_page/ApartmentInfoScreen.qml"},
};

} // namespace marlowen
