#pragma once

// Shared by the fuzz targets.

#include <QtGlobal>

namespace marlowen::fuzz {

// A failed invariant traps so that libFuzzer keeps the input.
inline void check(bool ok)
{
    if (!ok) {
        __builtin_trap();
    }
}

// Decoders may log; thousands of inputs a second must not flood the terminal.
inline void silenceQt()
{
    static const auto previous{qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {})};
    Q_UNUSED(previous);
}

} // namespace marlowen::fuzz
