#include "trace/plot_data.h"

#include <algorithm>
#include <cmath>

namespace trace {

namespace {

// A gap in the live data longer than this breaks its lines (the display was left, the unit fell
// silent).
constexpr pc::Micros kGap{1000000};
// Up to four points a bucket: its first, lowest, highest and last.
constexpr std::size_t kMaxBuckets = PlotData::kMaxPoints / 4;
constexpr std::size_t kMaxMarks = 2000;  // a kind

double seconds(pc::Micros t) { return static_cast<double>(t.count()) / 1e6; }

bool steps(std::size_t column) { return kLiveColumns[column].panel == Panel::state; }

std::int64_t bucket_of(double at_seconds, pc::Micros width) {
  return static_cast<std::int64_t>(std::floor(at_seconds * 1e6 / static_cast<double>(width.count())));
}

// The first width to thin into: the stretch held so far over a quarter of the buckets allowed.
pc::Micros first_width(double from, double to, std::size_t allowed) {
  const auto span = static_cast<std::int64_t>((to - from) * 1e6);
  return pc::Micros(std::max<std::int64_t>(1000, span / static_cast<std::int64_t>(allowed / 4)));
}

}  // namespace

std::optional<Mark> mark_of(const Exchange& e) {
  switch (e.outcome) {
    case Exchange::Outcome::no_answer: return Mark{e.at, Mark::Kind::time_out};
    case Exchange::Outcome::refused: return Mark{e.at, Mark::Kind::refusal};
    case Exchange::Outcome::bad_checksum:
    case Exchange::Outcome::cut_short:
    case Exchange::Outcome::unexpected: return Mark{e.at, Mark::Kind::spoilt};
    default: return std::nullopt;
  }
}

void PlotData::add(const LiveSample& s) {
  if (blocks_++ == 0) first_ = s.at;
  last_ = s.at;
  for (std::size_t i = 0; i < kLiveColumns.size(); ++i) {
    Series& se = series_[i];
    const auto v = kLiveColumns[i].value(s);
    if (!v) {
      se.gap = true;
      continue;
    }
    if (s.at - se.last_seen > std::max(kGap, se.width * 2)) se.gap = true;
    se.last_seen = s.at;
    put(se, {seconds(s.at), *v});
    if (steps(i)) se.held = *v;
    if (se.buckets.size() > kMaxBuckets) thin(se);
  }
}

void PlotData::put(Series& s, PlotPoint p) {
  const bool breaks = s.gap;
  s.gap = false;
  if (!breaks && !s.buckets.empty()) {
    Bucket& b = s.buckets.back();
    // A point a block, a change for a code, until thinned; then a bucket a stretch of time.
    const bool same = s.width.count() > 0 ? bucket_of(b.first.seconds, s.width) == bucket_of(p.seconds, s.width)
                                          : s.held && *s.held == p.value;
    if (same) {
      if (p.value < b.low.value) b.low = p;
      if (p.value > b.high.value) b.high = p;
      b.last = p;
      return;
    }
  }
  s.buckets.push_back(Bucket{p, p, p, p, breaks});
}

void PlotData::thin(Series& s) {
  while (s.buckets.size() > kMaxBuckets) {
    s.width = s.width.count() == 0
                  ? first_width(s.buckets.front().first.seconds, s.buckets.back().last.seconds, kMaxBuckets)
                  : s.width * 2;
    std::vector<Bucket> merged;
    for (const Bucket& b : s.buckets) {
      if (!merged.empty() && !b.breaks &&
          bucket_of(merged.back().first.seconds, s.width) == bucket_of(b.first.seconds, s.width)) {
        Bucket& m = merged.back();
        if (b.low.value < m.low.value) m.low = b.low;
        if (b.high.value > m.high.value) m.high = b.high;
        m.last = b.last;
      } else {
        merged.push_back(b);
      }
    }
    s.buckets = std::move(merged);
  }
}

void PlotData::add(const Mark& m) {
  const auto k = static_cast<std::size_t>(m.kind);
  ++counts_[k];
  MarkBuckets& mb = marks_[k];
  if (mb.width.count() > 0 && !mb.kept.empty() &&
      bucket_of(seconds(mb.kept.back().at), mb.width) == bucket_of(seconds(m.at), mb.width))
    return;
  mb.kept.push_back(m);
  while (mb.kept.size() > kMaxMarks) {
    mb.width = mb.width.count() == 0 ? first_width(seconds(mb.kept.front().at), seconds(mb.kept.back().at), kMaxMarks)
                                     : mb.width * 2;
    std::vector<Mark> kept;
    for (const Mark& k2 : mb.kept)
      if (kept.empty() || bucket_of(seconds(kept.back().at), mb.width) != bucket_of(seconds(k2.at), mb.width))
        kept.push_back(k2);
    mb.kept = std::move(kept);
  }
}

bool PlotData::thinned() const {
  return std::any_of(series_.begin(), series_.end(), [](const Series& s) { return s.width.count() > 0; }) ||
         std::any_of(marks_.begin(), marks_.end(), [](const MarkBuckets& m) { return m.width.count() > 0; });
}

std::vector<std::vector<PlotPoint>> PlotData::lines(std::size_t column) const {
  const bool step = steps(column);
  std::vector<std::vector<PlotPoint>> out;
  std::vector<PlotPoint> line;
  auto point = [&](PlotPoint p) {
    if (!line.empty() && line.back().seconds == p.seconds && line.back().value == p.value) return;
    if (step && !line.empty() && line.back().value != p.value && line.back().seconds != p.seconds)
      line.push_back({p.seconds, line.back().value});  // held until this point
    line.push_back(p);
  };
  for (const Bucket& b : series_[column].buckets) {
    if (b.breaks && !line.empty()) out.push_back(std::move(line)), line.clear();
    point(b.first);
    // The lowest and highest in the order they came.
    const bool low_first = b.low.seconds <= b.high.seconds;
    point(low_first ? b.low : b.high);
    point(low_first ? b.high : b.low);
    point(b.last);
  }
  if (!line.empty()) out.push_back(std::move(line));
  return out;
}

std::optional<double> PlotData::highest(Panel panel) const {
  std::optional<double> hi;
  for (std::size_t i = 0; i < kLiveColumns.size(); ++i)
    if (kLiveColumns[i].panel == panel)
      for (const Bucket& b : series_[i].buckets) hi = std::max(hi.value_or(b.high.value), b.high.value);
  return hi;
}

std::vector<Mark> PlotData::marks() const {
  std::vector<Mark> all;
  for (const MarkBuckets& mb : marks_) all.insert(all.end(), mb.kept.begin(), mb.kept.end());
  std::stable_sort(all.begin(), all.end(), [](const Mark& a, const Mark& b) { return a.at < b.at; });
  return all;
}

}  // namespace trace
