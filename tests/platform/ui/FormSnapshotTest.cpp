/*
 * Renders a small form to images and checks how FormSnapshot saves, repeats and compares them. The
 * form has fixed texts and a fixed size, so two instances can be compared pixel by pixel.
 * Comparison is tested first on hand-made images with a known number of changed pixels, then
 * against a reference picture read from disk.
 */
#include "testsupport/FormSnapshot.h"
#include "ui/Controls.h"
#include "ui/Form.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class SnapshotForm : public ui::Form {
public:
    SnapshotForm() : ui::Form(u"F_Snapshot"_s)
    {
        setWindowTitle(u"Apuração ICMS e IPI"_s);
        auto* layout = new QVBoxLayout(this);
        ui::make<QLabel>(layout, "Label1", u"Período: 01/01/2024 a 31/01/2024"_s);
        ui::make<QLineEdit>(layout, "Edit1")->setText(u"Observação"_s);
        ui::make<QPushButton>(layout, "B_Grava", u"&Grava"_s);
        resize(320, 140);
    }
};

TEST(FormSnapshotTest, WritesAPngOfAHiddenForm)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SnapshotForm form;
    // Nothing here creates the "pictures" folder, so save has to make it.
    const QString path = dir.filePath(u"pictures/F_Snapshot.png"_s);
    ASSERT_TRUE(testsupport::FormSnapshot::save(form, path));
    const QImage written(path);
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(written.size(), QSize(320, 140));
    EXPECT_FALSE(form.isVisible()) << "a hidden form is hidden again";

    // The second picture goes to the path that pathFor derives from the form's name, not into the
    // temporary directory that is deleted with this test.
    const QString kept = testsupport::FormSnapshot::pathFor(u"F_Snapshot"_s);
    ASSERT_TRUE(testsupport::FormSnapshot::save(form, kept));
    EXPECT_TRUE(QFileInfo(kept).isFile()) << kept.toStdString();
}

TEST(FormSnapshotTest, SameFormRendersTheSamePicture)
{
    SnapshotForm first;
    SnapshotForm second;
    const QImage a = testsupport::FormSnapshot::render(first);
    const QImage b = testsupport::FormSnapshot::render(second);
    const auto comparison = testsupport::FormSnapshot::compare(a, b);
    EXPECT_TRUE(comparison.sameSize);
    EXPECT_EQ(comparison.differingPercent, 0.0) << comparison.message.toStdString();
}

TEST(FormSnapshotTest, ComparisonCountsDifferingPixelsWithTolerance)
{
    QImage reference(10, 10, QImage::Format_ARGB32);
    reference.fill(Qt::white);
    QImage actual = reference;
    actual.setPixel(0, 0, qRgb(250, 250, 250));
    for (int x = 0; x < 10; ++x)
        actual.setPixel(x, 5, qRgb(0, 0, 0));

    // Of 100 pixels, one is slightly grey and the ten of row 5 are black: 11 percent. The grey one
    // is off by 255 - 250 = 5 per channel, so a tolerance of 5 accepts it and 10 percent remain;
    // the limit itself still counts as equal.
    EXPECT_DOUBLE_EQ(testsupport::FormSnapshot::compare(actual, reference).differingPercent, 11.0);
    EXPECT_DOUBLE_EQ(testsupport::FormSnapshot::compare(actual, reference, 5).differingPercent, 10.0);

    // This image is never filled, so its pixels are undefined and only the size result may be
    // checked.
    const QImage other(12, 10, QImage::Format_ARGB32);
    EXPECT_FALSE(testsupport::FormSnapshot::compare(actual, other).sameSize);
}

TEST(FormSnapshotTest, MatchesReferenceWithinTheAllowedShare)
{
    QTemporaryDir dir;
    SnapshotForm form;
    const QImage picture = testsupport::FormSnapshot::render(form);
    const QString referencePath = dir.filePath(u"reference.png"_s);
    // PNG is lossless, so the reloaded reference can match the picture with an allowed share of
    // 0.0.
    ASSERT_TRUE(picture.save(referencePath, "PNG"));

    QImage changed = picture;
    // One pixel of 320 x 140 = 44800 is about 0.002 percent: too much for a share of 0.0, well
    // within 0.1.
    changed.setPixel(1, 1, qRgb(255, 0, 0));
    QString message;
    EXPECT_TRUE(testsupport::FormSnapshot::matchesReference(picture, referencePath, 0.0, &message));
    EXPECT_FALSE(testsupport::FormSnapshot::matchesReference(changed, referencePath, 0.0, &message));
    EXPECT_TRUE(testsupport::FormSnapshot::matchesReference(changed, referencePath, 0.1, &message));
    // With 100 percent allowed no pixel difference could fail, so the false result comes from the
    // absent reference, which the message has to name.
    EXPECT_FALSE(testsupport::FormSnapshot::matchesReference(picture, dir.filePath(u"missing.png"_s), 100.0, &message));
    EXPECT_TRUE(message.contains(u"missing"_s)) << message.toStdString();
}

} // namespace
