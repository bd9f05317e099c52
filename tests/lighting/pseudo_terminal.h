#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace marlowen::test {

// The far end of a serial line for tests: a pseudo-terminal whose slave is reached through a
// link in a private folder (libserialport finds ports by path; see SerialPort::byName).
// Bytes written to the port arrive at the master, which the test reads.
class PseudoTerminal {
public:
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    [[nodiscard]] bool isValid() const { return master_ >= 0; }
    // The port name to give the serial link.
    [[nodiscard]] QString linkPath() const;
    [[nodiscard]] QString slavePath() const { return slavePath_; }
    [[nodiscard]] int master() const { return master_; }

    // Everything that has arrived within timeoutMs, waiting at most that long for the first
    // byte and then taking what follows without delay.
    [[nodiscard]] QByteArray read(int timeoutMs = 200);
    // Reads until `count` bytes have arrived or the time is up.
    [[nodiscard]] QByteArray readExactly(qsizetype count, int timeoutMs = 2000);

    // The controller goes away: the master closes, writes to the slave fail, and the link
    // leads nowhere.
    void hangUp();
    // A new terminal behind the same link (a controller plugged in again).
    void replace();

private:
    void open();

    QTemporaryDir dir_;
    int master_{-1};
    QString slavePath_;
};

} // namespace marlowen::test
