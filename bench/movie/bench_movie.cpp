// bench_movie: for every reference sample, the time to load (parse, decompress, decode bitmaps, build paths),
// to render frame 1 at scale 1 and 2 from the loaded movie, and both together at scale 1 (what a question
// costs when an exam is decoded), plus movies that are costly by construction (many-blur: 400 large blurs, whose
// filter work the render budget bounds). Run: build/bin/bench_movie [--benchmark_filter=...].
#include "MovieLoader.h"
#include "MovieRender.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#ifdef ZEQ_BENCH_HOSTILE
#include "HostileMovies.h"
#endif

#include <memory>

using namespace zeq::movie;

namespace {

// The raw bytes stay beside the parsed movie: the load benchmarks parse them again in each
// iteration, while the render benchmarks draw the one movie loaded up front.
struct Sample {
    std::string name;
    QByteArray bytes;
    std::shared_ptr<const Movie> movie;
};

// Registered benchmarks keep pointers to the elements, so nothing may be added once registration
// has begun: a growing vector moves its elements and would leave those pointers dangling.
std::vector<Sample> &samples()
{
    static std::vector<Sample> s;
    return s;
}

void loadSamples()
{
    const QString root = qEnvironmentVariable("ZEQ_SHARED_DIR", QStringLiteral(ZEQ_SHARED_DIR_DEFAULT))
        + QStringLiteral("/swf-samples");
    for (const QString &d : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        QFile f(root + u'/' + d + QStringLiteral("/test.swf"));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        Sample s;
        s.name = d.toStdString();
        // Cuts after the first double underscore only: "suite__a__b" becomes "a__b", and a name
        // without one stays whole.
        const auto cut = s.name.find("__");
        if (cut != std::string::npos)
            s.name = s.name.substr(cut + 2);  // drop the suite prefix
        s.bytes = f.readAll();
        // This trial load is the filter: a movie that fails to load gets no benchmark, which is
        // why the timed functions use the result without checking it.
        const LoadResult r = MovieLoader::load(s.bytes);
        if (!r.ok())
            continue;
        s.movie = r.movie;
        samples().push_back(std::move(s));
    }
#ifdef ZEQ_BENCH_HOSTILE
    Sample blur;
    blur.name = "hostile/many_blur";
    blur.bytes = zeq::swf::test::manyBlurMovie();
    const LoadResult r = MovieLoader::load(blur.bytes);
    if (r.ok()) {
        blur.movie = r.movie;
        samples().push_back(std::move(blur));
    }
    Sample amplified;
    amplified.name = "hostile/amplified_edges";
    amplified.bytes = zeq::swf::test::amplifiedEdgesMovie();
    const LoadResult a = MovieLoader::load(amplified.bytes);
    if (a.ok()) {
        amplified.movie = a.movie;
        samples().push_back(std::move(amplified));
    }
#endif
}

// The result goes out of scope inside the loop, so its destruction is part of the measured time.
void benchLoad(benchmark::State &state, const Sample *s)
{
    for (auto _ : state) {
        LoadResult r = MovieLoader::load(s->bytes);
        benchmark::DoNotOptimize(r.movie.get());
    }
}

void benchRender(benchmark::State &state, const Sample *s, double scale)
{
    RenderOptions o;
    for (auto _ : state) {
        QImage img = renderScaled(*s->movie, scale, o);
        benchmark::DoNotOptimize(img.constBits());
    }
    // The counter gives the drawn area to set a time against. It grows with the square of the
    // scale: a 550 x 400 stage counts 220000 at scale 1 and 880000 at scale 2.
    const QSizeF size = s->movie->stageSize() * scale;
    state.counters["pixels"] = size.width() * size.height();
}

// Each iteration starts from the bytes and drops its movie at the end, so no render profits from
// an earlier iteration's movie object.
void benchLoadAndRender(benchmark::State &state, const Sample *s)
{
    for (auto _ : state) {
        LoadResult r = MovieLoader::load(s->bytes);
        QImage img = renderScaled(*r.movie, 1.0);
        benchmark::DoNotOptimize(img.constBits());
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before the application object, which picks its platform plugin when constructed;
    // a value already set wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt is shown only the program name, so argc still counts the benchmark flags for Initialize
    // below. Qt keeps a reference to this variable, so it must outlive app.
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    loadSamples();
    // By reference, since the address of s is handed on; a copy would be gone before the
    // benchmarks run.
    for (const Sample &s : samples()) {
        benchmark::RegisterBenchmark(("load/" + s.name).c_str(), benchLoad, &s)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("render@1/" + s.name).c_str(), benchRender, &s, 1.0)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("render@2/" + s.name).c_str(), benchRender, &s, 2.0)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("load+render@1/" + s.name).c_str(), benchLoadAndRender, &s)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
