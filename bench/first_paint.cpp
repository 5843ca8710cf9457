/*
 * Measures how long a fresh process takes to show its main window for the first time.
 * BenchFirstPaint calls SpawnChild once per start. SpawnChild runs this same executable with the
 * child flag, the offscreen platform and loopback-only set, inside app_dir, and reads its stdout
 * through a pipe. On that child side, RunFirstPaintChild builds the program and installs
 * FirstPaintWatch for the whole application. FirstPaintWatch prints the child's main() timestamp
 * and its paint timestamp, then ends the event loop. The parent parses that line, reads the
 * child's CPU use from wait4, and turns the timestamps into millisecond samples, which Summarise
 * reduces.
 */
#include "first_paint.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QTimer>
#include <cstdio>
#include <vector>

#include "apps/quadctl/main_window.h"
#include "apps/quadctl/program.h"

extern char** environ;

namespace quadctl::bench {

namespace {

// Both parent and child read CLOCK_MONOTONIC, so their readings can be subtracted across the
// process boundary; for example, 2 s and 5 ns gives 2000000005.
long long MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// Notes the first paint of the main window or any widget in it, and ends the event loop.
class FirstPaintWatch : public QObject {
 public:
  FirstPaintWatch(long long main_ns, const QWidget* window) : main_ns_(main_ns), window_(window) {}

  // Installed on the application, so it sees events for every object; matching on widget->window()
  // lets a child widget's paint count as the window's first paint. seen_ makes only the first
  // matching paint print.
  bool eventFilter(QObject* watched, QEvent* event) override {
    const auto* widget = qobject_cast<const QWidget*>(watched);
    if (event->type() == QEvent::Paint && !seen_ && widget != nullptr &&
        widget->window() == window_) {
      seen_ = true;
      const long long painted_ns = MonotonicNs();
      std::printf("main %lld painted %lld\n", main_ns_, painted_ns);
      std::fflush(stdout);
      // The exit is queued with a zero delay, so it runs once control is back in the event loop,
      // not from inside this filter.
      QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    }
    // The event is never consumed: the base filter returns false, so the paint goes ahead as
    // usual.
    return QObject::eventFilter(watched, event);
  }

 private:
  long long main_ns_;
  const QWidget* window_;
  bool seen_ = false;
};

// The child's stdout; false when it did not start or said nothing useful.
bool SpawnChild(const std::string& self, const std::string& app_dir, long long& spawn_ns,
                long long& main_ns, long long& painted_ns, double& cpu_ms) {
  // out[1] becomes the child's stdout; the child closes out[0] so that only the parent holds the
  // read end.
  int out[2];
  if (pipe(out) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  // The child's working directory is app_dir, which RunFirstPaintChild hands to the program
  // through QDir::currentPath().
  posix_spawn_file_actions_addchdir_np(&actions, app_dir.c_str());

  std::vector<std::string> env_text;
  // Copies the environment but drops any QT_QPA_PLATFORM, so the offscreen value added below is
  // the only one.
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.rfind("QT_QPA_PLATFORM=", 0) != 0) env_text.push_back(entry);
  }
  env_text.push_back("QT_QPA_PLATFORM=offscreen");
  env_text.push_back("QUADCTL_LOOPBACK_ONLY=1");
  std::vector<char*> env;
  // The pointers stay valid because env_text is not changed after this loop.
  for (std::string& entry : env_text) env.push_back(entry.data());
  env.push_back(nullptr);
  std::string program = self;
  std::string flag = kFirstPaintChildFlag;
  char* args[] = {program.data(), flag.data(), nullptr};

  pid_t pid = 0;
  // Taken immediately before posix_spawn, so process creation, library loading and Qt start-up all
  // fall inside the total figure.
  spawn_ns = MonotonicNs();
  const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, args, env.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent must close its write end, or read below would never see end-of-file while the
  // parent itself still held a writer.
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return false;
  }
  std::string text;
  char buf[256];
  ssize_t n = 0;
  while ((n = read(out[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
  close(out[0]);
  int status = 0;
  rusage usage{};
  // wait4 reaps the child and returns its own resource usage; for example, user 0 s 300000 µs and
  // system 0 s 50000 µs give 350000 / 1e3 = 350 ms.
  wait4(pid, &status, 0, &usage);
  cpu_ms = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
  // Succeeds only if both numbers were parsed and the child exited with 0; the child's 10-second
  // timeout exits with 1, so a window that never painted fails here.
  return std::sscanf(text.c_str(), "main %lld painted %lld", &main_ns, &painted_ns) == 2 &&
         WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

FirstPaintResult BenchFirstPaint(const std::string& self, const std::string& app_dir, int starts) {
  FirstPaintResult result;
  std::vector<double> total;
  std::vector<double> inside;
  std::vector<double> cpu;
  for (int i = 0; i < starts; ++i) {
    long long spawn_ns = 0, main_ns = 0, painted_ns = 0;
    double cpu_ms = 0;
    // A single failed start abandons the run; the result then carries only the error, and its
    // figures stay at their zeroed defaults.
    if (!SpawnChild(self, app_dir, spawn_ns, main_ns, painted_ns, cpu_ms)) {
      result.error = "the program did not start or did not paint";
      return result;
    }
    // Spawn to paint, for example spawn at 1000000000 ns and paint at 1320000000 ns gives 320 ms;
    // the next line measures from the child's main() to the paint.
    total.push_back(static_cast<double>(painted_ns - spawn_ns) / 1e6);
    inside.push_back(static_cast<double>(painted_ns - main_ns) / 1e6);
    cpu.push_back(cpu_ms);
  }
  result.figures = Summarise(std::move(total));
  result.in_process = Summarise(std::move(inside));
  result.cpu = Summarise(std::move(cpu));
  return result;
}

int RunFirstPaintChild(int argc, char* argv[]) {
  // Read before QApplication is constructed, so the in-process figure includes Qt's start-up.
  const long long main_ns = MonotonicNs();
  // The same steps as quadctl's entry.
  QApplication app(argc, argv);
  ui::ApplyInterfaceFont();
  ui::Program program(QDir::currentPath(), true, ui::ShellServices::Desktop());
  FirstPaintWatch watch(main_ns, &program.window());
  // The filter is installed before show(), so the first paint cannot slip past it.
  app.installEventFilter(&watch);
  program.window().show();
  // A window that never paints must not hang the benchmark.
  QTimer::singleShot(10000, &app, [] { QCoreApplication::exit(1); });
  // Returns 0 after the first paint, or 1 from the timeout.
  return app.exec();
}

}  // namespace quadctl::bench
