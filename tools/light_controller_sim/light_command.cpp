/*
 * Turns serial text into light commands and back into console wording. Text is trimmed, then
 * checked from both ends: the fixed letters, the state digit and the semicolon sit at known
 * distances, so what lies between must be the channel. An accepted command keeps its trimmed text,
 * with which its console line starts; rejected text can be shown through the escaping function.
 */
#include "light_controller_sim/light_command.h"

#include <cctype>
#include <cstdio>

namespace marlowen::lightsim {

namespace {

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())) != 0) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())) != 0) {
        text.remove_suffix(1);
    }
    return text;
}

bool isDecimal(std::string_view digits)
{
    // A leading zero is refused unless it is the whole number, so "0" and "16" pass, "016" does
    // not, and a channel has one spelling.
    if (digits.empty() || digits.size() > 18 || (digits.size() > 1 && digits.front() == '0')) {
        return false;
    }
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<LightCommand> decodeLightCommand(std::string_view text)
{
    text = trimmed(text);
    // Shortest command: "F1C0;".
    if (text.size() < 5 || text.front() != 'F' || text.back() != ';') {
        return std::nullopt;
    }
    const char state = text[text.size() - 2];
    if ((state != '0' && state != '1') || text[text.size() - 3] != 'C') {
        return std::nullopt;
    }
    // "F160C0;" has 7 characters, so 3 are taken from index 1: "160".
    const std::string_view channel = text.substr(1, text.size() - 4);
    if (!isDecimal(channel)) {
        return std::nullopt;
    }
    return LightCommand{std::string{text}, std::string{channel}, state == '1'};
}

std::string LightCommand::describe() const
{
    const char* const onOff = on ? "on" : "off";
    if (isAll()) {
        return raw + " all " + onOff;
    }
    std::string line = raw + " channel " + channel + " up " + onOff;
    if (channel.size() > 1 && channel.back() == '0') {
        line = raw + " channel " + channel.substr(0, channel.size() - 1) + " down " + onOff + " (or channel " + channel + " up " + onOff
            + ")";
    }
    return line;
}

std::string printable(std::string_view text)
{
    std::string result;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // The backslash is escaped too, so a typed "\x0a" cannot be mistaken for an escaped line
        // feed.
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            result += c;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            result += escaped;
        }
    }
    return result;
}

} // namespace marlowen::lightsim
