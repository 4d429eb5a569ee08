/*
 * Renders a widget to an ARGB32 image under a fixed font and locale, writes such images as PNG
 * files and compares two images pixel by pixel. save() takes its picture from render(), while
 * matchesReference() loads a PNG and leaves the counting to compare(). The font and the locale are
 * settings of the whole application, so rendering changes shared state while it lasts and needs a
 * QApplication on the GUI thread.
 */
#include "testsupport/FormSnapshot.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QLocale>
#include <QWidget>

#include <cstdlib>

namespace testsupport {

namespace {

// Sets the fixed font and locale for one rendering and puts the previous ones back.
class RenderSettings {
public:
    // The members take the current font and locale before the body replaces them, so the
    // destructor has the right values to put back.
    RenderSettings() : font_(QApplication::font()), locale_(QLocale())
    {
        QFont fixed(QStringLiteral("DejaVu Sans"));
        fixed.setPointSize(9);
        QApplication::setFont(fixed);
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    }
    ~RenderSettings()
    {
        QApplication::setFont(font_);
        QLocale::setDefault(locale_);
    }

private:
    QFont font_;
    QLocale locale_;
};

int channelDifference(QRgb a, QRgb b)
{
    // The largest channel gap decides, not the sum: 0xFF102030 against 0xFF102533 has gaps 0, 5, 3
    // and 0, so the result is 5.
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
                     std::abs(qAlpha(a) - qAlpha(b))});
}

} // namespace

QImage FormSnapshot::render(QWidget& widget)
{
    RenderSettings settings;
    const bool wasVisible = widget.isVisible();
    if (!wasVisible) {
        // Must be set before show(), or a real window would appear on the desktop. A widget that
        // is already visible keeps its state.
        widget.setAttribute(Qt::WA_DontShowOnScreen, true);
        widget.show();
    }
    // Lets pending layout and polish events run before the grab. Other queued events of the
    // application run here too.
    QApplication::processEvents();
    QImage image = widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    if (!wasVisible) {
        widget.hide();
        widget.setAttribute(Qt::WA_DontShowOnScreen, false);
    }
    return image;
}

bool FormSnapshot::save(QWidget& widget, const QString& pngPath)
{
    const QImage image = render(widget);
    if (image.isNull())
        return false;
    // QImage::save() creates no folders. If the folder cannot be made, the save below fails and
    // returns false.
    QDir().mkpath(QFileInfo(pngPath).absolutePath());
    return image.save(pngPath, "PNG");
}

QString FormSnapshot::directory()
{
    const QByteArray configured = qgetenv("KELVO_SNAPSHOT_DIR");
    const QString dir = configured.isEmpty() ? QDir::current().filePath(QStringLiteral("snapshots"))
                                             : QString::fromLocal8Bit(configured);
    QDir().mkpath(dir);
    return dir;
}

QString FormSnapshot::pathFor(const QString& name)
{
    // The suffix test is case-sensitive: "a.PNG" becomes "a.PNG.png".
    return QDir(directory()).filePath(name.endsWith(QStringLiteral(".png")) ? name : name + QStringLiteral(".png"));
}

FormSnapshot::Comparison FormSnapshot::compare(const QImage& actual, const QImage& reference, int channelTolerance)
{
    Comparison result;
    // On a size mismatch sameSize stays false and differingPercent stays at its default of 100.
    if (actual.size() != reference.size()) {
        result.message = QStringLiteral("size %1x%2 differs from the reference's %3x%4")
                             .arg(actual.width())
                             .arg(actual.height())
                             .arg(reference.width())
                             .arg(reference.height());
        return result;
    }
    result.sameSize = true;
    // One 32-bit layout for both lets the scan lines be read as QRgb, whatever format the images
    // came in.
    const QImage a = actual.convertToFormat(QImage::Format_ARGB32);
    const QImage b = reference.convertToFormat(QImage::Format_ARGB32);
    const qint64 total = qint64(a.width()) * a.height();
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* rowA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rowB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            if (channelDifference(rowA[x], rowB[x]) > channelTolerance)
                ++differing;
    }
    // Two empty images count as equal instead of dividing by zero. 5 differing pixels of 2000 give
    // 0.25.
    result.differingPercent = total == 0 ? 0.0 : 100.0 * double(differing) / double(total);
    result.message = QStringLiteral("%1 of %2 pixels differ").arg(differing).arg(total);
    return result;
}

bool FormSnapshot::matchesReference(const QImage& actual, const QString& referencePath, double maxDifferingPercent,
                                    QString* message, int channelTolerance)
{
    const QImage reference(referencePath);
    if (reference.isNull()) {
        if (message)
            *message = QStringLiteral("reference picture missing or unreadable: ") + referencePath;
        return false;
    }
    const Comparison comparison = compare(actual, reference, channelTolerance);
    if (message)
        *message = comparison.message;
    // The size is checked separately because a limit of 100 percent would otherwise accept
    // pictures of different sizes.
    return comparison.sameSize && comparison.differingPercent <= maxDifferingPercent;
}

} // namespace testsupport
