#pragma once

#include <QImage>
#include <QString>

class QWidget;

namespace testsupport {

// Pictures of forms for tests and issues: a widget rendered offscreen with the fixed font
// "DejaVu Sans" 9pt and the pt_BR locale, so the same form gives the same picture everywhere.
class FormSnapshot {
public:
    // Renders `widget` (shown offscreen for the moment if it is hidden) with the fixed font.
    static QImage render(QWidget& widget);
    // Renders and writes a PNG; returns false when the file cannot be written.
    static bool save(QWidget& widget, const QString& pngPath);
    // The folder where tests leave their pictures: $KELVO_SNAPSHOT_DIR, or "snapshots" in the
    // working directory; created when missing.
    static QString directory();
    static QString pathFor(const QString& name);

    struct Comparison {
        bool sameSize = false;
        double differingPercent = 100.0;
        QString message;
    };
    // Pixels differ when any channel differs by more than `channelTolerance` (0..255).
    static Comparison compare(const QImage& actual, const QImage& reference, int channelTolerance = 0);
    // True when `actual` matches the PNG at `referencePath` within `maxDifferingPercent`;
    // `message` says why not (missing reference, other size, how many pixels differ).
    static bool matchesReference(const QImage& actual, const QString& referencePath, double maxDifferingPercent,
                                 QString* message = nullptr, int channelTolerance = 0);
};

} // namespace testsupport
