// marlowen-demo-backend: the demo sales back-end on 127.0.0.1 (see --help).
#include "demo_backend/demo_data.h"
#include "demo_backend/demo_server.h"
#include "marlowen_version.h"

#include <httplib.h>

#include <charconv>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

namespace {

// main() parses with its own set of names and its own limits, not from this text, so a new option
// or a changed range has to be edited in both places.
constexpr std::string_view kHelp{R"(Usage: marlowen-demo-backend [options]

The demo sales back-end of the Marlowen kiosk. Listens on 127.0.0.1 only and prints
"listening on http://127.0.0.1:<port>" as its first line.

Endpoints (GET):
  /api/building_groups           the three houses (ids 16, 17, 146)
  /api/building_masterplan       the eleven sections; ?building_group=<house id> for one house
  /api/floor_masterplan          floors with their apartments; applies room, building,
                                 floor_0, floor_1, price_0, price_1 and euro=2 (empty = no bound)
  /api/building_group/facets     the filter facets
  /plans/<layout id>.svg         apartment plans; /plans/floor-<section id>.svg floor plans

Options:
  --port N                       port to listen on, 0 to 65535 (default 8787; 0 picks a
                                 free one)
  --scale N                      about N x 1,000 apartments (1 to 100, default 1): each
                                 floor of every section holds N times the demo's apartments,
                                 each with its plan
  --log-requests                 print one line per answered request to standard output:
                                 method, path and query, status, body bytes ("chunked" for
                                 a body sent in chunks)
  --texts demo|long              long: very long house, section and station names and
                                 completion stages, and prices 100,000 times larger, for
                                 checking that every text stays inside its box
  --delay-ms [PATH=]MS           wait before answering; MS "never": accept the request
                                 and leave it unanswered until the server stops
  --status [PATH=]CODE           answer with this status (body unchanged)
  --content-type [PATH=]TYPE     answer with this content type
  --body [PATH=]FILE             answer with the bytes of FILE instead of the JSON or SVG
                                 (FILE may be absolute: /tmp/a.json; one whose name holds
                                 "=" needs the PATH= before it)
  --malformed [PATH=]KIND        KIND truncate: the JSON or SVG cut in half; html: an HTML
                                 error page
  --trickle-ms [PATH=]MS         send the body chunked, one byte every MS milliseconds
  --pad-to [PATH=]BYTES          send the body chunked, padded with a comment to BYTES
  -h, --help                     this text
  --version                      the version

PATH is a request path such as /api/building_groups or /plans/1204.svg; without it a fault
applies to every path. Options may repeat, one entry per path.

Exit status: 0 stopped by SIGINT or SIGTERM, 1 the port cannot be taken, 2 bad arguments.
)"};

// Stores the converted value under the path it splits off, or under "*". T comes from both the map
// and the converter, so a mismatched pair does not compile. A repeated path keeps its last value.
template <class T>
void addFault(std::map<std::string, T>& faults, const std::string& argument, T (*convert)(const std::string&))
{
    std::string path{"*"};
    std::string value{argument};
    // "/path=value" names a path; a value alone (an absolute FILE too) applies to every path.
    const std::size_t equals{argument.find('=')};
    // Only a leading '/' turns the part before the first '=' into a path: "/plans/1204.svg=503"
    // sets one plan, while "text/html; charset=utf-8" stays whole and goes under "*". Further '='
    // signs belong to the value.
    if (!argument.empty() && argument.front() == '/' && equals != std::string::npos) {
        path = argument.substr(0, equals);
        value = argument.substr(equals + 1);
    }
    faults[path] = convert(value);
}

// Accepts the whole text or throws; both limits are allowed values. from_chars takes no leading
// space or plus sign, "5x" fails the end check, and a number too big for long long sets the error,
// so they all end in the same message.
long long toNumber(const std::string& text, long long minimum, long long maximum)
{
    long long value{0};
    const auto [end, error]{std::from_chars(text.data(), text.data() + text.size(), value)};
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value < minimum || value > maximum) {
        throw std::invalid_argument{"expected a whole number from " + std::to_string(minimum) + " to " + std::to_string(maximum) + ", got \"" + text + "\""};
    }
    return value;
}

int toInt(const std::string& text)
{
    return static_cast<int>(toNumber(text, 0, std::numeric_limits<int>::max()));
}

// The negative kHang comes from "never" alone, because a typed "-1" fails the digit check. That
// check also gives a message that mentions never; "5x" passes it and is refused by toInt().
int toDelay(const std::string& text)
{
    if (text == "never") {
        return marlowen::demo::FaultOptions::kHang;
    }
    if (text.empty() || text.front() < '0' || text.front() > '9') {
        throw std::invalid_argument{"expected a number of milliseconds or never, got \"" + text + "\""};
    }
    return toInt(text);
}

// The converter for text that is stored unchanged, since addFault() needs one for every option.
std::string same(const std::string& text)
{
    return text;
}

// Runs while the arguments are parsed, so a file that cannot be opened ends the program with
// status 2, and later edits to the file do not reach the answers. Binary mode keeps line endings
// as they are.
std::string fileText(const std::string& path)
{
    std::ifstream file{path, std::ios::binary};
    if (!file) {
        throw std::invalid_argument{"cannot read \"" + path + "\""};
    }
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The lower limit is checked before the cast, which would turn a negative number into a huge size.
std::size_t toSize(const std::string& text)
{
    return static_cast<std::size_t>(toNumber(text, 0, std::numeric_limits<long long>::max()));
}

// answer() passes over a kind it does not know, so a misspelt one has to be refused here.
std::string malformedKind(const std::string& text)
{
    if (text != "truncate" && text != "html") {
        throw std::invalid_argument{"expected truncate or html, got \"" + text + "\""};
    }
    return text;
}

marlowen::demo::Texts textsKind(const std::string& text)
{
    if (text != "demo" && text != "long") {
        throw std::invalid_argument{"expected demo or long, got \"" + text + "\""};
    }
    return text == "long" ? marlowen::demo::Texts::Long : marlowen::demo::Texts::Demo;
}

// A signal handler receives only the signal number, so it reaches the server and its held requests
// through these two pointers. They own nothing and point at objects that main() keeps until it
// returns.
httplib::Server* runningServer{nullptr};
marlowen::demo::HeldRequests* heldRequests{nullptr};

void stopOnSignal(int)
{
    // Held requests first: stopping waits for every request in progress.
    if (heldRequests != nullptr) {
        heldRequests->release();
    }
    if (runningServer != nullptr) {
        runningServer->stop();
    }
}

// One line per answered request: method, path and query, status, body bytes.
void logRequest(const httplib::Request& request, const httplib::Response& response)
{
    std::string bytes{std::to_string(response.body.size())};
    // An answer sent by a content provider does not keep its bytes in response.body, so the size
    // taken above would not describe it. Trickled and padded answers show as "chunked".
    if (response.content_provider_) {
        bytes = response.is_chunked_content_provider_ ? "chunked" : std::to_string(response.content_length_);
    }
    std::string line{request.method + ' ' + request.path};
    if (const std::size_t query{request.target.find('?')}; query != std::string::npos) {
        line += request.target.substr(query);
    }
    // Flushed per line, because output to a pipe or a file would otherwise wait in a buffer.
    std::cout << line + ' ' + std::to_string(response.status) + ' ' + bytes + '\n'
              << std::flush;
}

} // namespace

int main(int argc, char** argv)
{
    int port{8787};
    int scale{1};
    bool logRequests{false};
    marlowen::demo::Texts texts{marlowen::demo::Texts::Demo};
    marlowen::demo::FaultOptions faults;
    static const std::set<std::string> kValueOptions{"--port", "--scale", "--texts", "--delay-ms", "--status", "--content-type", "--body",
                                                     "--malformed", "--trickle-ms", "--pad-to"};
    // A pass of its own, so help and version win over mistakes elsewhere: "--port x --help" prints
    // the help and returns 0. It looks at every argument, even one standing where a value belongs.
    for (int i{1}; i < argc; ++i) {
        const std::string option{argv[i]};
        if (option == "--help" || option == "-h") {
            std::cout << kHelp;
            return 0;
        }
        if (option == "--version") {
            std::cout << "marlowen-demo-backend " << MARLOWEN_VERSION << '\n';
            return 0;
        }
    }
    for (int i{1}; i < argc; ++i) {
        const std::string option{argv[i]};
        try {
            if (option == "--log-requests") {
                logRequests = true;
                continue;
            }
            // Names are checked before values, so an unknown option is reported as unknown even
            // when it comes last. The chain below has no final else: a name added to the set but
            // not to the chain would be accepted without effect.
            if (!kValueOptions.contains(option)) {
                throw std::invalid_argument{"unknown argument \"" + option + "\""};
            }
            if (i + 1 >= argc) {
                throw std::invalid_argument{option + " needs a value"};
            }
            const std::string value{argv[++i]};
            try {
                if (option == "--port") {
                    port = static_cast<int>(toNumber(value, 0, 65535));
                } else if (option == "--scale") {
                    scale = static_cast<int>(toNumber(value, 1, 100));
                } else if (option == "--texts") {
                    texts = textsKind(value);
                } else if (option == "--delay-ms") {
                    addFault(faults.delayMs, value, toDelay);
                } else if (option == "--status") {
                    addFault(faults.status, value, toInt);
                } else if (option == "--content-type") {
                    addFault(faults.contentType, value, same);
                } else if (option == "--body") {
                    addFault(faults.body, value, fileText);
                } else if (option == "--malformed") {
                    addFault(faults.malformed, value, malformedKind);
                } else if (option == "--trickle-ms") {
                    addFault(faults.trickleMs, value, toInt);
                } else if (option == "--pad-to") {
                    addFault(faults.padTo, value, toSize);
                }
            } catch (const std::invalid_argument& error) {
                // The converters do not know which option they serve, so its name is put in front
                // here: "--scale 0" reports "--scale: expected a whole number from 1 to 100" and
                // the text it got.
                throw std::invalid_argument{option + ": " + error.what()};
            }
        } catch (const std::exception& error) {
            std::cerr << "marlowen-demo-backend: " << error.what() << " (see --help)\n";
            return 2;
        }
    }

    httplib::Server server;
    // Binding comes before the data is made, because DemoData is given the origin with the real
    // port, and for --port 0 that is known only once the system has picked one. Failure is a
    // negative number in both cases.
    const int bound{port == 0 ? server.bind_to_any_port("127.0.0.1") : (server.bind_to_port("127.0.0.1", port) ? port : -1)};
    if (bound < 0) {
        std::cerr << "marlowen-demo-backend: cannot listen on 127.0.0.1:" << port << "\n";
        return 1;
    }
    const std::string origin{"http://127.0.0.1:" + std::to_string(bound)};
    const auto held{marlowen::demo::installRoutes(server, std::make_shared<const marlowen::demo::DemoData>(origin, scale, texts), std::move(faults))};

    if (logRequests) {
        server.set_logger(logRequest);
    }
    // Both pointers are set before the handler is installed, so a signal arriving right after
    // finds them ready.
    runningServer = &server;
    heldRequests = held.get();
    std::signal(SIGINT, stopOnSignal);
    std::signal(SIGTERM, stopOnSignal);
    // Names the port really bound, which is how a caller that passed 0 learns it. std::endl
    // flushes the line before the call below blocks.
    std::cout << "listening on " << origin << std::endl;
    return server.listen_after_bind() ? 0 : 1;
}
