/*
 * Checks that the assets in the kiosk's catalog can be shown from the folder each would be read
 * from, and turns the result into text. checkAssets walks the catalog, decoding pictures itself
 * and handing videos to libmpv through probeVideo, then looks in the office folder for files that
 * match no catalog key. The resulting AssetReport holds all that renderAssetReport needs, so
 * rendering reads no file again. An asset has failed when its problem text is not empty; unknown
 * files count as failures beside that.
 */
#include "backend_check/asset_check.h"

#include "video_libraries/mpv_library.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <memory>
#include <set>

namespace marlowen::tools {

namespace {

using Kind = AssetSpec::Kind;

QString sizeText(QSize size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// Returns at the first problem that rules out going on. source stays empty only for a missing
// file, which is how renderAssetReport knows to leave out the folder prefix.
AssetFinding check(const AssetSpec& spec, const AssetFolders& folders)
{
    AssetFinding finding{spec.key, {}, {}, {}, {}};
    const bool office = folders.fromOffice(spec.key);
    finding.file = folders.filePath(spec.key);
    // Only the built-in path is tested here; an asset that fromOffice claims goes straight on to
    // decoding. The message names both paths when an office folder is set, since the file could be
    // put in either.
    if (!office && !QFileInfo{finding.file}.isFile()) {
        finding.problem = folders.office.isEmpty()
            ? QStringLiteral("missing: %1 does not exist").arg(finding.file)
            : QStringLiteral("missing: neither %1 nor %2 exists").arg(folders.officeFilePath(spec.key), finding.file);
        return finding;
    }
    finding.source = office ? QStringLiteral("office") : QStringLiteral("built-in");
    if (spec.kind == Kind::Video) {
        QString codec;
        const QString error = probeVideo(finding.file, &codec);
        if (!error.isEmpty()) {
            finding.problem = QStringLiteral("%1: libmpv cannot play it: %2").arg(finding.file, error);
        }
        // probeVideo writes the codec only on success, so the summary stays empty beside a
        // problem.
        finding.summary = codec;
        return finding;
    }
    QImageReader reader{finding.file};
    const QImage image = reader.read();
    if (image.isNull()) {
        finding.problem = QStringLiteral("%1 cannot be decoded: %2").arg(finding.file, reader.errorString());
        return finding;
    }
    // Set before the picture check, so a picture that decodes but is rejected still carries its
    // size in the finding.
    finding.summary = sizeText(image.size());
    if (const QString problem = assetPictureProblem(spec, image); !problem.isEmpty()) {
        finding.problem = finding.file + QLatin1Char(' ') + problem;
    }
    return finding;
}

bool isIgnoredFile(const QString& name)
{
    // What file managers leave behind.
    return name.startsWith(QLatin1Char('.')) || name.compare(QLatin1String("Thumbs.db"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("desktop.ini"), Qt::CaseInsensitive) == 0;
}

} // namespace

bool AssetReport::ok() const
{
    // all_of is true for an empty list, and a missing office folder is not a failure in itself.
    return unknownFiles.isEmpty() && std::all_of(assets.begin(), assets.end(), [](const AssetFinding& finding) { return finding.problem.isEmpty(); });
}

AssetReport checkAssets(const AssetFolders& folders)
{
    AssetReport report;
    report.folders = folders;
    report.officeExists = !folders.office.isEmpty() && QFileInfo{folders.office}.isDir();
    std::set<QString> known;
    for (const AssetSpec& spec : assetCatalog()) {
        report.assets.push_back(check(spec, folders));
        known.insert(spec.key);
    }
    if (report.officeExists) {
        const QDir office{folders.office};
        // Hidden brings in files the platform marks as hidden, which would otherwise escape the
        // scan. isIgnoredFile then judges the file name alone, not the folders above it.
        QDirIterator files{folders.office, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories};
        while (files.hasNext()) {
            const QString path = files.next();
            if (isIgnoredFile(files.fileName())) {
                continue;
            }
            // The lookup puts the path in the form of a catalog key: intro/a.png in the office
            // folder is sought as assets/intro/a.png. The comparison is case-sensitive, so A.png
            // does not match a.png.
            if (known.count(QStringLiteral("assets/") + office.relativeFilePath(path)) == 0) {
                report.unknownFiles << office.relativeFilePath(path);
            }
        }
        // Directory iteration has no fixed order; sorting keeps the report the same from run to
        // run.
        report.unknownFiles.sort();
    }
    return report;
}

std::string renderAssetReport(const AssetReport& report)
{
    QString text;
    if (report.folders.office.isEmpty()) {
        text += QStringLiteral("office assets: none\n");
    } else {
        text += QStringLiteral("office assets: %1%2\n").arg(report.folders.office, report.officeExists ? QString{} : QStringLiteral(" (no such folder)"));
    }
    text += QStringLiteral("built-in assets: %1\n").arg(QDir{report.folders.builtIn}.filePath(QStringLiteral("assets")));
    int failed = 0;
    int fromOffice = 0;
    for (const AssetFinding& finding : report.assets) {
        // Goes by source and not by success, so an office file with a problem is counted too.
        fromOffice += finding.source == u"office" ? 1 : 0;
        if (finding.problem.isEmpty()) {
            // All three values go into one arg call, so a "%1" inside a file name or message is
            // not taken for a placeholder.
            text += QStringLiteral("%1: ok, %2, %3\n").arg(finding.key, finding.source, finding.summary);
        } else {
            ++failed;
            const QString where = finding.source.isEmpty() ? QString{} : finding.source + QStringLiteral(": ");
            text += QStringLiteral("%1: FAIL %2%3\n").arg(finding.key, where, finding.problem);
        }
    }
    for (const QString& file : report.unknownFiles) {
        // Unknown files add to the problems but not to the total: 2 bad assets out of 30 and 1
        // unknown file give "3 problems" and "of 30 assets".
        ++failed;
        text += QStringLiteral("%1: FAIL not an asset of the kiosk: no asset has this name, so it is never shown (see CONTENT.md)\n")
                    .arg(QDir{report.folders.office}.filePath(file));
    }
    const auto total = report.assets.size();
    if (failed == 0) {
        text += QStringLiteral("assets: ok, %1 assets, %2 from the office folder\n").arg(total).arg(fromOffice);
    } else {
        text += QStringLiteral("assets: FAIL, %1 %2; %3 of %4 assets from the office folder\n")
                    .arg(failed)
                    .arg(failed == 1 ? QStringLiteral("problem") : QStringLiteral("problems"))
                    .arg(fromOffice)
                    .arg(total);
    }
    return text.toStdString();
}

// Loads the file into a paused player without picture or sound output and reads events until a
// codec, an end or the deadline settles the answer. It blocks the calling thread meanwhile.
// `codec` must not be null and is written only on success.
QString probeVideo(const QString& file, QString* codec)
{
    const plugins::MpvFunctions* mpv = nullptr;
    try {
        mpv = &plugins::MpvLibrary::ensureLoaded();
    } catch (const plugins::MpvLibraryError& error) {
        return QString::fromUtf8(error.what());
    }
    // libmpv parses numbers with the C locale and refuses to start under another one.
    std::setlocale(LC_NUMERIC, "C");
    // The deleter shuts the player down on every return below, so the early returns need no
    // cleanup. It is not called for a null handle.
    const std::unique_ptr<mpv_handle, decltype(mpv->terminate_destroy)> handle{mpv->create(), mpv->terminate_destroy};
    if (!handle) {
        return QStringLiteral("libmpv could not be started");
    }
    // Set before initialize so that they hold from the start: no window, no sound, software
    // decoding, paused, and idle so that the core stays up without a file.
    for (const auto& [name, value] : {std::pair{"vo", "null"}, {"ao", "null"}, {"hwdec", "no"}, {"pause", "yes"}, {"idle", "yes"}}) {
        (void)mpv->set_option_string(handle.get(), name, value);
    }
    if (const int status = mpv->initialize(handle.get()); status < 0) {
        return QString::fromUtf8(mpv->error_string(status));
    }
    (void)mpv->observe_property(handle.get(), 1, "video-codec", MPV_FORMAT_STRING);
    // Kept in a named variable because command holds a pointer into it.
    const QByteArray path = QFile::encodeName(file);
    const char* command[] = {"loadfile", path.constData(), nullptr};
    if (const int status = mpv->command_async(handle.get(), 0, command); status < 0) {
        return QString::fromUtf8(mpv->error_string(status));
    }
    const QDeadlineTimer deadline{15000};
    bool loaded = false;
    while (!deadline.hasExpired()) {
        // wait_event takes seconds, so 15000 ms becomes 15.0. The lower bound of 1 ms covers a
        // deadline that expires just after the loop's test. On a timeout the event is
        // MPV_EVENT_NONE, not null, and the loop goes round again.
        const mpv_event* event = mpv->wait_event(handle.get(), std::max<qint64>(1, deadline.remainingTime()) / 1000.0);
        if (event->event_id == MPV_EVENT_END_FILE) {
            const auto* end = static_cast<const mpv_event_end_file*>(event->data);
            if (end->reason == MPV_END_FILE_REASON_ERROR) {
                return QString::fromUtf8(mpv->error_string(end->error));
            }
            return QStringLiteral("playback ended before the file was loaded");
        }
        if (event->event_id == MPV_EVENT_FILE_LOADED) {
            loaded = true;
        }
        if (event->event_id == MPV_EVENT_PROPERTY_CHANGE) {
            const auto* property = static_cast<const mpv_event_property*>(event->data);
            // Observing a property also reports it while it is unavailable, with another format
            // and no data, so both tests must precede the cast.
            if (property->format == MPV_FORMAT_STRING && property->data != nullptr) {
                // "h264 (H.264 / AVC / ...)": the short name is enough.
                *codec = QString::fromUtf8(*static_cast<char* const*>(property->data)).section(QLatin1Char(' '), 0, 0);
                return {};
            }
        }
        if (loaded && event->event_id == MPV_EVENT_PLAYBACK_RESTART) {
            // The decoders are set up by now; the property's change event may still be on its
            // way (a busy machine delivers it after this one), so ask for the value itself.
            char* value = mpv->get_property_string(handle.get(), "video-codec");
            if (value == nullptr) {
                return QStringLiteral("the file has no video track");
            }
            *codec = QString::fromUtf8(value).section(QLatin1Char(' '), 0, 0);
            // The string belongs to libmpv and must go back through its own free, after the copy
            // above.
            mpv->free(value);
            return {};
        }
    }
    // A file that loaded but named no codec by the deadline is reported as having no video track.
    return loaded ? QStringLiteral("the file has no video track") : QStringLiteral("libmpv did not load it within 15 s");
}

} // namespace marlowen::tools
