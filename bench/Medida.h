#pragma once
// What the benchmarks that compare a path with its bare replay share: the time of a call
// (elapsed and processor), the median of a few runs, the peak resident memory, a file's bytes,
// and dialogs that answer every message by its default and show nothing.

#include "ui/Dialogs.h"

#include <QDialog>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace bench {

class QuietDialogs final : public ui::Dialogs {
protected:
    ui::ModalResult doMessage(ui::MessageKind, const QString&, ui::MessageButtons, ui::ModalResult d, const QString&) override
    {
        return d == ui::mrNone ? ui::mrOk : d;
    }
    std::optional<QString> doInputText(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> doOpenFileName(const QString&, const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> doSaveFileName(const QString&, const QString&, const QString&, const QString&, bool) override { return {}; }
    std::optional<QString> doSelectDirectory(const QString&, const QString&) override { return {}; }
    int doExec(QDialog&) override { return QDialog::Rejected; }
};

inline double seconds(const std::function<void()>& body)
{
    const auto t0 = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Elapsed and processor time of one call. The machine is shared, so the elapsed time carries the
// load of other programs; the processor time is this program's own work.
struct Timing {
    double wall = 0, cpu = 0;
};
inline Timing timed(const std::function<void()>& body)
{
    rusage a{}, b{};
    getrusage(RUSAGE_SELF, &a);
    const double wall = seconds(body);
    getrusage(RUSAGE_SELF, &b);
    auto sec = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return {wall, sec(b.ru_utime) + sec(b.ru_stime) - sec(a.ru_utime) - sec(a.ru_stime)};
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

inline long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

inline std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace bench
