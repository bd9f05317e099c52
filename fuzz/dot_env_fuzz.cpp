// libFuzzer target: arbitrary bytes, decoded as UTF-8, through DotEnv::parse.
// Besides crashes and sanitizer reports it traps when a parse result breaks
// the guarantees callers rely on.
#include "core/dot_env.h"

#include <QSet>
#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

void silent(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const auto previous{qInstallMessageHandler(silent)};
    Q_UNUSED(previous);

    const QString text{QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size))};
    const marlowen::DotEnv env{marlowen::DotEnv::parse(text)};

    QSet<QString> seen;
    qsizetype total{0};
    for (const auto& [key, value] : env.entries()) {
        check(!key.isEmpty());
        check(key == QStringView{key}.trimmed());
        check(!seen.contains(key));
        seen.insert(key);
        check(env.value(key) == value);
        total += value.size();
    }
    check(total <= text.size() + marlowen::DotEnv::kMaxExpandedChars);
    return 0;
}
