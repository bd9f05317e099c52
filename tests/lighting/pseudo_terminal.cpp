/*
 * Plays the device end of a serial line with a pseudo-terminal master, while the port under test
 * opens the slave through a symbolic link. The link's path stays the same across hangUp() and
 * replace(), though the slave behind it may change. A master_ of -1 means there is no terminal,
 * and read() then returns nothing at once.
 */
#include "pseudo_terminal.h"

#include <QDeadlineTimer>
#include <QFile>

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace marlowen::test {

PseudoTerminal::PseudoTerminal()
{
    open();
}

PseudoTerminal::~PseudoTerminal()
{
    hangUp();
}

void PseudoTerminal::open()
{
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
        hangUp();
        return;
    }
    slavePath_ = QString::fromLocal8Bit(::ptsname(master_));
    // Raw from the start, so nothing is echoed or rewritten before the link configures it.
    termios settings{};
    if (::tcgetattr(master_, &settings) == 0) {
        ::cfmakeraw(&settings);
        ::tcsetattr(master_, TCSANOW, &settings);
    }
    // QFile::link does not overwrite an existing name.
    QFile::remove(linkPath());
    QFile::link(slavePath_, linkPath());
}

QString PseudoTerminal::linkPath() const
{
    return dir_.filePath(QStringLiteral("serial-link"));
}

QByteArray PseudoTerminal::read(int timeoutMs)
{
    QByteArray bytes;
    if (master_ < 0) {
        return bytes;
    }
    pollfd watched{master_, POLLIN, 0};
    int wait = timeoutMs;
    while (::poll(&watched, 1, wait) > 0 && (watched.revents & POLLIN) != 0) {
        char buffer[256];
        const ssize_t count = ::read(master_, buffer, sizeof buffer);
        if (count <= 0) {
            break;
        }
        bytes.append(buffer, count);
        // Only the first poll waits; later ones take what is already there.
        wait = 0;
    }
    return bytes;
}

// May return more than count bytes, since each read() takes all that is waiting.
QByteArray PseudoTerminal::readExactly(qsizetype count, int timeoutMs)
{
    QByteArray bytes;
    const QDeadlineTimer deadline{timeoutMs};
    while (bytes.size() < count && !deadline.hasExpired()) {
        bytes += read(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())));
    }
    return bytes;
}

void PseudoTerminal::hangUp()
{
    if (master_ >= 0) {
        ::close(master_);
        // Lets hangUp() run again, as the destructor does after a test's own call.
        master_ = -1;
    }
    // Gone like an unplugged device's node: the link must not lead to another process's
    // terminal that takes the freed number.
    QFile::remove(linkPath());
}

void PseudoTerminal::replace()
{
    hangUp();
    open();
}

} // namespace marlowen::test
