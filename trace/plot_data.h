// What the picture of a run is drawn from, kept in bounded memory whatever the length of the
// run: a series a live value, and the marks of the exchanges that went wrong.
//
// A series keeps at most kMaxPoints points. Until it would hold more it keeps every block's
// value (a code, drawn as steps, only where it changes); then it thins into buckets of time,
// each keeping the lowest and the highest value in it, and the bucket doubles whenever the
// series fills again. The marks thin the same way, one a bucket and kind, while their counts
// stay whole. thinned() says that it happened, so that the picture can say so.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "pc/machine_time.h"
#include "trace/decoder.h"
#include "trace/live.h"

namespace trace {

struct Mark {
  enum class Kind { time_out, refusal, spoilt };  // spoilt: a bad checksum, cut short, unexpected
  pc::Micros at{0};
  Kind kind = Kind::time_out;
};
inline constexpr std::size_t kMarkKinds = 3;

// The mark an exchange leaves on the time axis, if it went wrong.
std::optional<Mark> mark_of(const Exchange& e);

// A point of a series: seconds of the run, and the value.
struct PlotPoint {
  double seconds;
  double value;
};

class PlotData {
 public:
  static constexpr std::size_t kMaxPoints = 20000;

  void add(const LiveSample& s);
  void add(const Mark& m);

  bool empty() const { return blocks_ == 0; }
  bool thinned() const;
  pc::Micros first() const { return first_; }
  pc::Micros last() const { return last_; }  // of the last block
  std::size_t blocks() const { return blocks_; }

  // The lines a live value is drawn as: its known values, broken where it is not known and
  // where its points are more than a second apart (more than two buckets, once thinned). A code
  // (zone, lambda code) holds its value until the next point, so its lines are steps: between
  // two points either the time or the value changes, never both. Other values go straight from
  // one point to the next.
  std::vector<std::vector<PlotPoint>> lines(std::size_t column) const;
  // The highest value of the series of every column drawn on `panel`; empty when none is known.
  std::optional<double> highest(Panel panel) const;
  // The marks kept, in time order, and how many of each kind there were.
  std::vector<Mark> marks() const;
  std::size_t count(Mark::Kind k) const { return counts_[static_cast<std::size_t>(k)]; }

 private:
  // A stretch of a series: its first and last points, and its lowest and highest (in time
  // order when drawn); `breaks` when the line was broken before it.
  struct Bucket {
    PlotPoint first, low, high, last;
    bool breaks = false;
  };
  struct Series {
    std::vector<Bucket> buckets;
    pc::Micros width{0};         // of a bucket; 0: a point a block (or a change, for a code)
    std::optional<double> held;  // a code's value as last seen
    pc::Micros last_seen{0};     // the last block with a value
    bool gap = true;             // the next point starts a new line
  };
  struct MarkBuckets {
    std::vector<Mark> kept;
    pc::Micros width{0};
  };

  static void put(Series& s, PlotPoint p);
  static void thin(Series& s);

  std::array<Series, kLiveColumns.size()> series_;
  std::array<MarkBuckets, kMarkKinds> marks_;
  std::array<std::size_t, kMarkKinds> counts_{};
  std::size_t blocks_ = 0;
  pc::Micros first_{0}, last_{0};
};

}  // namespace trace
