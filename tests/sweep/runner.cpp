// The bad-input sweep over every exported function. Each function's variants (the base call,
// each pointer null in turn, each double NaN, infinite or huge, each count negative, zero or
// large, each record broken) run in a forked child under a per-call timer; the parent collects
// crashes (a signal or a sanitizer report), hangs, and calls that report success although a
// pointer they require was null. A crash is run again alone in a fresh child to tell whether
// it needs the variants before it. Rules: tests/sweep/README.md.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "tests/sweep/harness.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// GCC announces these sanitizers with predefined macros, while Clang answers through
// __has_feature. The result is 1 or 0 rather than defined or not, because it is used both in #if
// and in the ordinary expression that picks the default timeout.
#define SWEEP_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define SWEEP_SANITIZED 1
#endif
#endif
#ifndef SWEEP_SANITIZED
#define SWEEP_SANITIZED 0
#endif

namespace sweep {
namespace {

constexpr int kSentinel = 0x5eed5eed;  // a status no function writes
// The size of the argument array in run_variant, which is filled up to num_params with no check
// there, so a function with more parameters needs this raised first.
constexpr int kMaxParams = 32;

// One call to make, described as a difference from the base call. The type says which of real,
// integer and how applies, and the fields that do not apply keep their defaults.
struct Variant {
  enum class Type { Base, StatusNull, Null, Real, Int, Build };
  Type type = Type::Base;
  int param = -1;  // the parameter changed (-1: none)
  double real = 0.0;
  long long integer = 0;
  Make how = Make::Valid;
  // The alternative each group of parameters takes (a group not listed: its first). A base
  // call on alternatives, or a broken record of one, the others of its group valid on the same.
  std::vector<std::pair<int, int>> alts;  // (group, alternative)
  std::string label;
};

// Turns a test value into label text. The NaN and infinity cases come first so that their spelling
// does not depend on printf.
std::string format_real(double d) {
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d > 0 ? "+inf" : "-inf";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", d);
  return buf;
}

// Names the limits of the integer types so that a label reads as the case it tests. The parameter
// is long long so that UINT_MAX stays distinct from -1. SIZE_MAX is not handled here: it travels
// as -1, and variants_of writes its name.
std::string format_int(long long v) {
  if (v == INT_MAX) return "INT_MAX";
  if (v == INT_MIN) return "INT_MIN";
  if (v == SHRT_MAX) return "SHRT_MAX";
  if (v == SHRT_MIN) return "SHRT_MIN";
  if (v == UINT_MAX) return "UINT_MAX";
  return std::to_string(v);
}

// Builds the ordered list of calls for one function. The position in this list is the variant's
// number in jobs, progress entries and findings, so the parent and its children must use the same
// list. The plain base call is at index 0, followed by the base calls on alternatives, the null
// status and then the changes parameter by parameter.
std::vector<Variant> variants_of(const Function& f) {
  std::vector<Variant> out;
  Variant base;
  base.label = "base";
  out.push_back(base);
  // The base call on every combination of the valid alternatives of its parameter groups
  // (rational curves, flat arcs, typed curves of every tag, each under every 4x4 matrix).
  struct Group {
    int group, count;
    const char* name;
    const Param* param;
  };
  std::vector<Group> groups;
  for (int i = 0; i < f.num_params; ++i) {
    const Param& p = f.params[i];
    const int group = alternative_group(p);
    // A parameter with fewer than two alternatives adds no combination beyond the plain base call.
    if (alternatives(p) < 2) continue;
    // The group runs through the most alternatives of its parameters, named by that one.
    auto it = std::find_if(groups.begin(), groups.end(),
                           [&](const Group& g) { return g.group == group; });
    if (it == groups.end())
      groups.push_back({group, alternatives(p), p.name, &p});
    else if (alternatives(p) > it->count)
      *it = {group, alternatives(p), p.name, &p};
  }
  // Counts like an odometer with one digit per group. Groups of 3 and 2 alternatives give (1,0),
  // (2,0), (0,1), (1,1), (2,1), which with the plain base makes 6 calls. The all-zero pick is
  // skipped because it is that plain base. With no groups the first pass leaves the loop at once.
  std::vector<int> pick(groups.size(), 0);
  for (;;) {
    size_t g = 0;  // the next combination, the first group counting fastest
    while (g < groups.size() && ++pick[g] == groups[g].count) pick[g++] = 0;
    if (g == groups.size()) break;
    Variant v;
    v.label = "base";
    for (size_t j = 0; j < groups.size(); ++j) {
      // Alternative 0 is what run_variant takes for an unlisted group, so it is left out of both
      // the list and the label.
      if (pick[j] == 0) continue;
      v.alts.push_back({groups[j].group, pick[j]});
      v.label +=
          std::string(", ") + groups[j].name + " " + alternative_name(*groups[j].param, pick[j]);
    }
    out.push_back(v);
  }
  // One change to parameter i.
  auto add = [&out](Variant::Type type, int i, std::string label) -> Variant& {
    // The returned reference points into out and is good until the next push_back, so callers set
    // the remaining fields at once and do not keep it.
    Variant v;
    v.type = type;
    v.param = i;
    v.label = std::move(label);
    out.push_back(v);
    return out.back();
  };
  // The status pointer is handled here through status_index, which is why the Status role does
  // nothing in the switch below. A negative index means that the function has no status.
  if (f.status_index >= 0)
    add(Variant::Type::StatusNull, f.status_index,
        std::string(f.params[f.status_index].name) + "=null");
  for (int i = 0; i < f.num_params; ++i) {
    const Param& p = f.params[i];
    const std::string name = p.role == Role::VarArgs ? "every vararg" : p.name;
    // A broken form on each alternative that has it (named after the first).
    auto build = [&](Make how, const std::string& label) {
      for (int a = 0; a < alternatives(p); ++a) {
        // Forms that a parameter cannot take are dropped, so the calls to build below can name
        // every broken form without checking the kind first.
        if (!can_make(p, how, a)) continue;
        Variant& v = add(Variant::Type::Build, i,
                         a == 0 ? label : label + " (" + alternative_name(p, a) + ")");
        v.how = how;
        // Records the alternative even when it is 0. The other parameters of the group look it up
        // too and are built valid on the same one, which leaves the broken record as the sole
        // difference.
        v.alts.push_back({alternative_group(p), a});
      }
    };
    switch (p.role) {
      case Role::None:
      case Role::Status:
        break;
      case Role::Real:
        // Beyond the non-finite values, the huge ones can overflow when squared (1e300 * 1e300 is
        // infinite) and the tiny one can underflow to zero in the same way.
        for (double d :
             {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
              -std::numeric_limits<double>::infinity(), 1e300, -1e300, 1e-300})
          add(Variant::Type::Real, i, name + "=" + format_real(d)).real = d;
        break;
      case Role::Count:
      case Role::Index:
      case Role::Byte: {
        std::vector<long long> values;
        if (p.role == Role::Byte) {
          // The two ends of an unsigned byte, since a value outside 0 to 255 could not reach the
          // function as such.
          values = {0, 255};
        } else if (p.kind == Kind::Short) {
          // Stays within what a short can hold, so the value named in the label is the value
          // passed.
          values = {-1, 0, SHRT_MIN, SHRT_MAX, 4096};
        } else if (p.kind == Kind::SizeT) {
          // A size: the huge ones (SIZE_MAX passed as -1) where nothing bounds it.
          values = {0};
          if (p.int_max) values.insert(values.end(), {INT_MAX, -1});
          values.push_back(p.moderate);
        } else if (p.kind == Kind::UInt) {
          // No negative unsigned: its huge values stand for it, where nothing bounds it.
          values = {0};
          if (p.int_max) values.insert(values.end(), {INT_MAX, UINT_MAX});
          values.push_back(p.role == Role::Count ? p.moderate : 4096);
        } else {
          values = {-1, 0, INT_MIN};
          if (p.int_max) values.push_back(INT_MAX);
          values.push_back(p.role == Role::Count ? p.moderate : 4096);
        }
        // A value equal to the base argument would only repeat the base call. With base_int 0, for
        // example, the "=0" variant is left out.
        for (long long x : values)
          if (x != p.base_int)
            add(Variant::Type::Int, i,
                name + "=" + (p.kind == Kind::SizeT && x == -1 ? "SIZE_MAX" : format_int(x)))
                .integer = x;
        break;
      }
      case Role::Hook:
      case Role::Pointer:
      case Role::Slot:
      case Role::VarArgs:
        // The roles passed as pointers get a null variant first. A hook stops there, as it has no
        // contents to break. The others fall through to the broken forms, which they share with
        // Value, a role that has no null variant.
        add(Variant::Type::Null, i, name + "=null");
        if (p.role == Role::Hook) break;
        [[fallthrough]];
      case Role::Value:
        build(Make::NaN, name + "=NaN contents");
        build(Make::InnerNull, name + ".arrays=null");
        build(Make::CountNegative, name + ".count=-1");
        build(Make::SlotNull, "*" + name + "=null");
        build(Make::CutShort, name + " cut short");
        break;
    }
  }
  return out;
}

// Runs one variant; returns the status the call wrote (kSentinel: none).
int run_variant(const Function& f, const Variant& v) noexcept {
  Arg args[kMaxParams];
  // Starts at the sentinel so that "not written" can be told from a real status. A function
  // without a status, or one given a null status pointer, leaves it as it is, and collect leaves
  // those cases out of its status checks.
  int status = kSentinel;
  for (int i = 0; i < f.num_params; ++i) {
    const Param& p = f.params[i];
    const bool changed = v.param == i;
    int alt = 0;
    // A group is run through the largest count among its parameters, so one with fewer
    // alternatives wraps round: in a group of 3, a parameter with 2 takes alternative 0 when the
    // group is on 2.
    for (const auto& [group, a] : v.alts)
      if (group == alternative_group(p)) alt = a % std::max(1, alternatives(p));
    const Make how = (changed && v.type == Variant::Type::Build) ? v.how : Make::Valid;
    Arg& a = args[i];
    switch (p.role) {
      case Role::None:
        break;
      case Role::Status:
        a.p = (changed && v.type == Variant::Type::StatusNull) ? nullptr : &status;
        break;
      case Role::Real:
        a.d = (changed && v.type == Variant::Type::Real) ? v.real : p.base_real;
        break;
      case Role::Count:
      case Role::Index:
      case Role::Byte:
        a.i = (changed && v.type == Variant::Type::Int) ? v.integer : p.base_int;
        break;
      case Role::Hook:
        a.fn = (changed && v.type == Variant::Type::Null) ? nullptr : hook(p.kind);
        break;
      case Role::Value:
      case Role::Pointer:
      case Role::Slot:
      case Role::VarArgs:
        a.p = (changed && v.type == Variant::Type::Null) ? nullptr : make(p.kind, p, i, how, alt);
        break;
    }
  }
  f.call(args);
  return status;
}

// ---- the shared record of a child's progress -------------------------------------------------
// A page shared with the child: the variant running, then one entry per variant.
struct Entry {
  std::atomic<int> done;
  int status;
  long long micros;
};
// Takes the alignment of Entry so that its size is padded to a multiple of it. The entries begin
// right behind this header, and without the padding the first could be misaligned.
struct alignas(Entry) Progress {
  std::atomic<int> current;
};
static_assert(sizeof(Progress) % alignof(Entry) == 0);

// The header and one entry per variant. It is called with the longest variant list of the run, so
// one mapping per worker serves whichever function it is given.
size_t progress_bytes(int max_variants) {
  return sizeof(Progress) + sizeof(Entry) * static_cast<size_t>(max_variants);
}

Entry* entries(Progress* p) { return reinterpret_cast<Entry*>(p + 1); }

// Settings from the command line. A jobs value of 0 means that run picks the number, and an empty
// list of names or libraries means no restriction.
struct Options {
  int jobs = 0;
  int timeout_ms = SWEEP_SANITIZED ? 4000 : 2000;
  bool show_reports = false;
  bool symbolize = false;
  bool verbose = false;
  bool list = false;
  std::vector<std::string> only;       // function names or prefixes ending in '*'
  std::vector<std::string> libraries;  // qvgeom2d, orvex, kelbra
};

// The child's whole life: redirect output, then run variants from up to but not including to,
// recording each as it returns. It never returns to the parent's code that it was forked from. A
// crash or timeout simply ends the process, and the entries already written stay readable in the
// shared mapping.
[[noreturn]] void run_child(const Function& f, const std::vector<Variant>& vs, int from, int to,
                            Progress* progress, int err_fd, int timeout_ms) {
  const int null_fd = open("/dev/null", O_WRONLY);
  if (null_fd >= 0) dup2(null_fd, STDOUT_FILENO);
  // Sanitizer reports go to standard error, so this sends them to the worker's temporary file,
  // where the parent reads them after the child has ended.
  dup2(err_fd, STDERR_FILENO);
  // The timer works by letting SIGALRM kill the process, which collect recognises as a hang. An
  // ignored signal would be inherited through fork and exec and would leave a hanging call running
  // for good.
  signal(SIGALRM, SIG_DFL);
#if !SWEEP_SANITIZED
  // Without a sanitizer's allocator limits, a runaway allocation fails instead of swapping.
  const rlimit limit = {rlim_t{4} << 30, rlim_t{4} << 30};
  setrlimit(RLIMIT_AS, &limit);
#endif
  for (int v = from; v < to; ++v) {
    // Stored before the call so that the parent has a variant to blame if the child ends without
    // an unfinished entry to point at.
    progress->current.store(v);
    itimerval timer{};
    // Splits the limit into seconds and microseconds, as tv_usec must stay below one million: 2500
    // ms becomes 2 s and 500000 us. A limit of 0 would disarm the timer, which is why run replaces
    // values that are not positive.
    timer.it_value.tv_sec = timeout_ms / 1000;
    timer.it_value.tv_usec = (timeout_ms % 1000) * 1000;
    const auto t0 = std::chrono::steady_clock::now();
    setitimer(ITIMER_REAL, &timer, nullptr);
    const int status = run_variant(f, vs[static_cast<size_t>(v)]);
    // Disarms the timer before the bookkeeping, so a call that returned in time is not killed
    // while its result is being stored.
    itimerval off{};
    setitimer(ITIMER_REAL, &off, nullptr);
    const auto t1 = std::chrono::steady_clock::now();
    Entry& e = entries(progress)[v];
    e.status = status;
    e.micros = std::chrono::duration_cast<std::chrono::microseconds>(t1 - t0).count();
    // Set last, after the status and time, so an entry marked done is complete even if the child
    // dies right afterwards.
    e.done.store(1);
  }
  // Leaves without running exit handlers or flushing stdio buffers, both of which the child has as
  // copies from the parent.
  _exit(0);
}

// A stack frame of the sanitizer runtime or the C and C++ libraries.
bool runtime_frame(const std::string& line) {
  for (const char* name : {"libasan", "libubsan", "libtsan", "libclang_rt", "libc.so", "libm.so",
                           "libstdc++", "/sanitizer_common/", "/compiler-rt/"})
    if (line.find(name) != std::string::npos) return true;
  return false;
}

// The first line of a sanitizer report in a child's standard error, shortened.
std::string report_summary(int fd, std::string* whole) {
  std::string text;
  char buf[8192];
  off_t at = 0;
  for (;;) {
    // pread takes its own offset and so leaves the file position alone, which parent and child
    // share. Reading stops at the end of the file, on an error, or once more than 1 MiB is held,
    // so a flood of reports cannot fill memory.
    const ssize_t n = pread(fd, buf, sizeof buf, at);
    if (n <= 0 || text.size() > (1u << 20)) break;
    text.append(buf, static_cast<size_t>(n));
    at += n;
  }
  if (whole) *whole = text;
  size_t pos = 0;
  std::string frame;
  std::string found;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (found.empty()) {
      size_t k = line.find("ERROR: AddressSanitizer: ");
      if (k != std::string::npos) {
        // Skips "ERROR: " but keeps the sanitizer's name, which the frame search below tests for.
        // The program counter and what follows are cut off, as they add nothing to a one-line
        // summary.
        found = line.substr(k + 7);
        size_t cut = found.find(" (pc ");
        if (cut == std::string::npos) cut = found.find(" at pc ");
        if (cut != std::string::npos) found.resize(cut);
        continue;
      }
      k = line.find("runtime error: ");
      if (k != std::string::npos) {
        // file:line:col: runtime error: message -> message at file:line
        std::string where = line.substr(0, k);
        const size_t slash = where.rfind('/');
        if (slash != std::string::npos) where = where.substr(slash + 1);
        while (!where.empty() && (where.back() == ' ' || where.back() == ':')) where.pop_back();
        found = "UndefinedBehaviorSanitizer: " + line.substr(k + 15) + " at " + where;
        continue;
      }
      // Reports of the other sanitizers. This comes after the two specific forms so that they get
      // their own shortening first.
      k = line.find("ERROR: ");
      if (k != std::string::npos && line.find("Sanitizer") != std::string::npos) {
        found = line.substr(k + 7);
        continue;
      }
    } else if (frame.empty() && found.rfind("AddressSanitizer", 0) == 0 &&
               line.find("    #") == 0 && !runtime_frame(line)) {
      // The first frame outside the runtime: "in Function file:line" when symbolized, else
      // "(library+offset)"; directories dropped.
      const size_t in = line.find(" in ");
      if (in != std::string::npos) {
        // "#1 0x12 in Foo /src/a.cpp:10:3" gives "Foo a.cpp:10:3". The slash must come after the
        // first space, so that it is the path that is shortened and not the name.
        frame = line.substr(in + 4);
        const size_t sp = frame.find(' ');
        const size_t slash = frame.rfind('/');
        if (sp != std::string::npos && slash != std::string::npos && slash > sp)
          frame = frame.substr(0, sp) + " " + frame.substr(slash + 1);
      } else {
        const size_t open_paren = line.find('(');
        const size_t close_paren = line.rfind(')');
        // "#1 0x12 (/opt/lib/libx.so+0x34)" gives "libx.so+0x34" once the directory is dropped
        // below.
        if (open_paren != std::string::npos && close_paren > open_paren)
          frame = line.substr(open_paren + 1, close_paren - open_paren - 1);
        const size_t slash = frame.rfind('/');
        if (slash != std::string::npos) frame = frame.substr(slash + 1);
      }
    }
  }
  if (!frame.empty()) found += ", " + frame;
  return found;
}

std::string signal_name(int sig) {
  switch (sig) {
    case SIGSEGV:
      return "SIGSEGV";
    case SIGABRT:
      return "SIGABRT";
    case SIGBUS:
      return "SIGBUS";
    case SIGFPE:
      return "SIGFPE";
    case SIGILL:
      return "SIGILL";
    case SIGKILL:
      return "SIGKILL";
    case SIGTRAP:
      return "SIGTRAP";
    default:
      return "signal " + std::to_string(sig);
  }
}

// One line of the final result. fn indexes kFunctions and variant indexes that function's list,
// from which the printed label is taken.
struct Finding {
  int fn;
  int variant;
  enum class Type { Crash, Hang, NullSuccess } type;
  std::string text;
};

// A range of one function's variants for a single child, with to exclusive. A confirm job covers
// exactly one variant.
struct Job {
  int fn;
  int from, to;
  bool confirm;  // a crashed variant run again alone
};

// A slot for one child at a time. The mapping and the file are made once and reused by successive
// children, and a pid of 0 marks the slot as free.
struct Worker {
  pid_t pid = 0;
  Job job{};
  Progress* progress = nullptr;
  int err_fd = -1;
};

// Counts the CPUs this process may run on, which under an affinity mask can be fewer than the
// machine has. If the query fails it settles for 2.
int available_cpus() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return 2;
}

// The library filter and the name filter must both pass, while within either one match is enough.
// A name ending in '*' compares what precedes it, so "Foo*" compares three characters and a lone
// "*" accepts any name.
bool selected(const Function& f, const Options& o) {
  if (!o.libraries.empty() &&
      std::find(o.libraries.begin(), o.libraries.end(), f.library) == o.libraries.end())
    return false;
  if (o.only.empty()) return true;
  for (const std::string& s : o.only) {
    if (!s.empty() && s.back() == '*') {
      if (std::strncmp(f.name, s.c_str(), s.size() - 1) == 0) return true;
    } else if (s == f.name) {
      return true;
    }
  }
  return false;
}

// Sanitizer settings of the children: no leak check (outputs of successful calls are left
// alive), no symbolization (a report is read for its first line; --symbolize keeps it),
// allocations above 1 GiB refused with null rather than reported.
void reexec_with_sanitizer_options(char** argv, bool symbolize) {
  // The variable is set just before exec and survives it, so the restarted program returns here
  // instead of restarting without end.
  if (std::getenv("QV_SWEEP_OPTIONS_SET")) return;
  std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
  std::string ubsan = std::getenv("UBSAN_OPTIONS") ? std::getenv("UBSAN_OPTIONS") : "";
  // The sanitizer runtimes read these variables at startup, hence the exec. The settings are
  // appended because a later one overrides an earlier one of the same name, and the caller's other
  // options stay in force.
  asan += ":detect_leaks=0:allocator_may_return_null=1:max_allocation_size_mb=1024";
  if (!symbolize) {
    asan += ":symbolize=0";
    ubsan += ":symbolize=0";
  }
  setenv("ASAN_OPTIONS", asan.c_str(), 1);
  setenv("UBSAN_OPTIONS", ubsan.c_str(), 1);
  setenv("QV_SWEEP_OPTIONS_SET", "1", 1);
  execv("/proc/self/exe", argv);
  // Without exec the sweep still runs, with the caller's settings.
}

void usage() {
  std::printf(
      "usage: qv_sweep [--jobs N] [--timeout-ms N] [--library qvgeom2d|orvex|kelbra]...\n"
      "                [--only NAME|PREFIX*]... [--list] [--verbose] [--show-reports]\n"
      "                [--symbolize]\n");
}

// Parses the options, lists the variants, runs them through a pool of forked children and prints
// the findings. It returns 0 with no findings, 1 with findings or after a failed setup step, and 2
// for bad usage or an empty selection.
int run(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        usage();
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--jobs") {
      o.jobs = std::atoi(value().c_str());
    } else if (a == "--timeout-ms") {
      o.timeout_ms = std::atoi(value().c_str());
    } else if (a == "--library") {
      o.libraries.push_back(value());
    } else if (a == "--only") {
      o.only.push_back(value());
    } else if (a == "--list") {
      o.list = true;
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a == "--show-reports") {
      o.show_reports = true;
    } else if (a == "--symbolize") {
      o.symbolize = true;
    } else {
      usage();
      return 2;
    }
  }
  // Comes after parsing because it needs --symbolize, and before any other work because a
  // successful exec starts the program over.
  reexec_with_sanitizer_options(argv, o.symbolize);
  if (o.jobs <= 0) o.jobs = std::min(available_cpus(), 8);
  if (o.timeout_ms <= 0) o.timeout_ms = 2000;

  std::vector<int> fns;
  std::map<std::string, int> per_library;
  for (int f = 0; f < kNumFunctions; ++f) {
    if (!selected(kFunctions[f], o)) continue;
    fns.push_back(f);
    ++per_library[kFunctions[f].library];
  }
  if (fns.empty()) {
    std::fprintf(stderr, "sweep: no function selected\n");
    return 2;
  }
  // Indexed by function number, with empty lists for functions not selected, so a job or finding
  // can look up its variants directly. The lists do not change once children start, so the copies
  // made by fork agree with the parent's.
  std::vector<std::vector<Variant>> variants(static_cast<size_t>(kNumFunctions));
  int max_variants = 1;
  for (int f : fns) {
    variants[static_cast<size_t>(f)] = variants_of(kFunctions[f]);
    max_variants =
        std::max(max_variants, static_cast<int>(variants[static_cast<size_t>(f)].size()));
  }
  if (o.list) {
    for (int f : fns)
      for (const Variant& v : variants[static_cast<size_t>(f)])
        std::printf("%s %s(%s)\n", kFunctions[f].header, kFunctions[f].name, v.label.c_str());
    return 0;
  }
  // The debug dump off: records the sweep dumps (QVPrintGeom2d, invalid records) are not
  // written to the working directory or the temporary directory.
  int dump_status = -1;
  QVSetDebugDumpPath("", &dump_status);
  // Runs before the first fork, so what it prepares in memory is inherited by the children rather
  // than built again in each.
  if (!prepare_corpus()) return 1;

  std::vector<Worker> workers(static_cast<size_t>(o.jobs));
  const size_t bytes = progress_bytes(max_variants);
  for (Worker& w : workers) {
    void* m = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) {
      std::perror("sweep: mmap");
      return 1;
    }
    w.progress = static_cast<Progress*>(m);
    FILE* f = std::tmpfile();
    if (!f) {
      std::perror("sweep: tmpfile");
      return 1;
    }
    // The stream is deliberately left open: closing it would delete the temporary file and
    // invalidate the descriptor that the worker keeps.
    w.err_fd = fileno(f);
  }

  std::deque<Job> queue;
  for (int f : fns)
    queue.push_back({f, 0, static_cast<int>(variants[static_cast<size_t>(f)].size()), false});
  std::vector<Finding> findings;
  // Holds an index rather than a pointer because findings grows while lone runs are outstanding.
  // For the same reason the findings are sorted only after the last job has finished.
  std::map<std::pair<int, int>, size_t> pending;  // crash awaiting its lone run -> finding
  long long calls = 0, processes = 0;
  std::vector<std::string> failing_base;
  std::vector<std::string> unwritten;  // calls that returned without writing their status
  struct Slow {
    long long micros;
    int fn, variant;
  };
  std::vector<Slow> slowest;
  const auto started = std::chrono::steady_clock::now();
  std::fflush(stdout);
  std::fflush(stderr);

  // Readies the worker's shared state and forks. The clearing must come before the fork: done
  // flags from the previous job would pass off its results as this one's, and old text in the file
  // would be read as this child's report.
  auto start = [&](Worker& w, const Job& job) {
    for (int v = 0; v < max_variants; ++v) entries(w.progress)[v].done.store(0);
    w.progress->current.store(job.from);
    if (ftruncate(w.err_fd, 0) != 0) std::perror("sweep: ftruncate");
    // The child writes through the same open file and so the same position. Without the rewind its
    // output would start where the last child stopped, behind a gap of zero bytes.
    lseek(w.err_fd, 0, SEEK_SET);
    const pid_t pid = fork();
    if (pid < 0) {
      std::perror("sweep: fork");
      std::exit(1);
    }
    if (pid == 0)
      run_child(kFunctions[job.fn], variants[static_cast<size_t>(job.fn)], job.from, job.to,
                w.progress, w.err_fd, o.timeout_ms);
    w.pid = pid;
    w.job = job;
    ++processes;
  };

  // Turns an ended child into results: it reads the finished entries, settles a lone run, and for
  // a child that did not end cleanly records the finding and queues what is left of the range.
  auto collect = [&](Worker& w, int wait_status) {
    const Job job = w.job;
    const Function& fn = kFunctions[job.fn];
    const std::vector<Variant>& vs = variants[static_cast<size_t>(job.fn)];
    int stopped = -1;  // the variant that did not return
    const bool clean = WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0;
    for (int v = job.from; v < job.to; ++v) {
      const Entry& e = entries(w.progress)[v];
      if (!e.done.load()) {
        // Variants run in order, so the first unfinished entry is the call that ended the child,
        // and those after it were never started.
        if (!clean && stopped < 0) stopped = v;
        continue;
      }
      ++calls;
      const Variant& var = vs[static_cast<size_t>(v)];
      slowest.push_back({e.micros, job.fn, v});
      // The confirm test here and below keeps a variant that returns in its lone run from being
      // reported again as an ordinary result.
      if (var.type == Variant::Type::Base && fn.status_index >= 0 && e.status != 0 && !job.confirm)
        failing_base.push_back(std::string(fn.name) + "(" + var.label + "): status " +
                               (e.status == kSentinel ? "not written" : std::to_string(e.status)));
      if (var.type != Variant::Type::StatusNull && fn.status_index >= 0 && e.status == kSentinel &&
          !job.confirm)
        unwritten.push_back(std::string(fn.name) + "(" + var.label + ")");
      // A status of 0 with a null pointer is acceptable when the parameter is marked optional.
      // Otherwise the function claimed success without something it needs.
      if (var.type == Variant::Type::Null && fn.status_index >= 0 && e.status == 0 &&
          !fn.params[var.param].optional && !job.confirm)
        findings.push_back(
            {job.fn, v, Finding::Type::NullSuccess, "status 0 with the required pointer null"});
    }
    if (job.confirm) {
      auto it = pending.find({job.fn, job.from});
      if (it != pending.end()) {
        Finding& f = findings[it->second];
        // The crash did not repeat in a fresh child, so its text says that it depends on earlier
        // variants. If the lone run fails as well, the text stays as it was.
        if (clean)
          f.text += " (only after the variants before it in one process; alone it returns)";
        pending.erase(it);
      }
    }
    if (clean) return;
    // Used when all entries are finished and yet the exit was not clean. The last variant started
    // is then the one named.
    if (stopped < 0) stopped = w.progress->current.load();
    // The call that did not return has no finished entry, so the loop above did not count it.
    ++calls;
    std::string whole;
    const std::string summary = report_summary(w.err_fd, &whole);
    Finding f{job.fn, stopped, Finding::Type::Crash, ""};
    // Tested before the summary, so a timeout is reported as a hang whatever the child had
    // printed.
    if (WIFSIGNALED(wait_status) && WTERMSIG(wait_status) == SIGALRM) {
      f.type = Finding::Type::Hang;
      f.text = "hang (no return within " + std::to_string(o.timeout_ms) + " ms)";
    } else {
      if (!summary.empty())
        f.text = "crash: " + summary;
      else if (WIFSIGNALED(wait_status))
        f.text = "crash " + signal_name(WTERMSIG(wait_status));
      else
        f.text = "crash: exit " + std::to_string(WEXITSTATUS(wait_status));
    }
    if (o.show_reports && !whole.empty())
      std::printf("---- %s(%s)\n%s", fn.name, vs[static_cast<size_t>(stopped)].label.c_str(),
                  whole.c_str());
    if (job.confirm) {
      // The lone run of a crash found after other variants: it stands; nothing to resume.
      return;
    }
    findings.push_back(f);
    // With a job of 0 to 10 that crashes at 4, variant 4 is queued alone at the front and 5 to 10
    // at the back. A crash at job.from needs no lone run, as it was already the first call in a
    // fresh child. Hangs are not run again.
    if (f.type == Finding::Type::Crash && stopped > job.from) {
      pending[{job.fn, stopped}] = findings.size() - 1;
      queue.push_front({job.fn, stopped, stopped + 1, true});
    }
    if (stopped + 1 < job.to) queue.push_back({job.fn, stopped + 1, job.to, false});
  };

  size_t running = 0;
  // Goes on while children run even if the queue is empty, because collecting one may add jobs.
  // Free workers are filled first, so there is a child to wait for whenever waitpid is reached.
  while (!queue.empty() || running > 0) {
    for (Worker& w : workers) {
      if (w.pid == 0 && !queue.empty()) {
        const Job job = queue.front();
        queue.pop_front();
        start(w, job);
        ++running;
      }
    }
    int wait_status = 0;
    // Waits for whichever child ends first, and the loop below finds its worker by pid. The slot
    // is freed only after collect has read the mapping and the file, which the next start
    // overwrites.
    const pid_t pid = waitpid(-1, &wait_status, 0);
    if (pid < 0) {
      if (errno == EINTR) continue;
      std::perror("sweep: waitpid");
      return 1;
    }
    for (Worker& w : workers) {
      if (w.pid != pid) continue;
      collect(w, wait_status);
      w.pid = 0;
      --running;
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  // Children end in no fixed order, so sorting by function and variant keeps the printed order the
  // same from run to run.
  std::sort(findings.begin(), findings.end(), [](const Finding& a, const Finding& b) {
    return a.fn != b.fn ? a.fn < b.fn : a.variant < b.variant;
  });
  int crashes = 0, hangs = 0, null_success = 0;
  for (const Finding& f : findings) {
    const Function& fn = kFunctions[f.fn];
    std::printf("%s(%s): %s\n", fn.name,
                variants[static_cast<size_t>(f.fn)][static_cast<size_t>(f.variant)].label.c_str(),
                f.text.c_str());
    crashes += f.type == Finding::Type::Crash;
    hangs += f.type == Finding::Type::Hang;
    null_success += f.type == Finding::Type::NullSuccess;
  }
  if (o.verbose) {
    for (const std::string& s : failing_base) std::printf("note: base call %s\n", s.c_str());
    for (const std::string& s : unwritten)
      std::printf("note: %s returned without writing its status\n", s.c_str());
    std::sort(slowest.begin(), slowest.end(),
              [](const Slow& a, const Slow& b) { return a.micros > b.micros; });
    for (size_t i = 0; i < slowest.size() && i < 10; ++i)
      std::printf(
          "note: slow call %s(%s): %.1f ms\n", kFunctions[slowest[i].fn].name,
          variants[static_cast<size_t>(slowest[i].fn)][static_cast<size_t>(slowest[i].variant)]
              .label.c_str(),
          static_cast<double>(slowest[i].micros) / 1000.0);
  }
  std::string libs;
  for (const auto& [name, count] : per_library)
    libs += (libs.empty() ? "" : ", ") + name + " " + std::to_string(count);
  std::printf("sweep: %zu functions (%s), %lld calls in %lld processes, %d jobs, %.1f s\n",
              fns.size(), libs.c_str(), calls, processes, o.jobs, seconds);
  std::printf("sweep: %zu base calls return a nonzero status%s\n", failing_base.size(),
              o.verbose || failing_base.empty() ? "" : " (--verbose lists them)");
  std::printf(
      "sweep: %zu findings: %d crashes, %d hangs, %d successes with a null required "
      "pointer\n",
      findings.size(), crashes, hangs, null_success);
  // Only findings make the sweep fail. Base calls with a nonzero status and calls that leave their
  // status unwritten are reported as notes and do not change the result.
  return findings.empty() ? 0 : 1;
}

}  // namespace
}  // namespace sweep

int main(int argc, char** argv) { return sweep::run(argc, argv); }
