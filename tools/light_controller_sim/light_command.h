#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace marlowen::lightsim {

// One command of the light controller's serial protocol, decoded. The wire knows two
// shapes: "F<channel>C<digit>;" and the all-lights form "F999C<digit>;". The kiosk's Down
// form appends a 0 to the channel, so "F160C0;" is the down group of 16 or, read plainly,
// channel 160: the controller keys its state by the channel as sent and both readings are shown.
struct LightCommand {
    std::string raw;     // the command as received, ";" included
    std::string channel; // decimal digits as sent; "999" for all lights
    bool on{false};

    [[nodiscard]] bool isAll() const { return channel == "999"; }
    // One line for the console, e.g. "F16C1; channel 16 up on", "F999C0; all off".
    [[nodiscard]] std::string describe() const;
};

// Decodes one command (text up to and including ";", surrounding whitespace ignored).
// Returns nothing when the text is not one of the protocol's forms.
[[nodiscard]] std::optional<LightCommand> decodeLightCommand(std::string_view text);

// The input as printable text for the "invalid: ..." line.
[[nodiscard]] std::string printable(std::string_view text);

} // namespace marlowen::lightsim
