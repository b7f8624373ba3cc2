#include "trace/summary.h"

#include <algorithm>

#include "trace/catalogue.h"
#include "trace/format.h"
#include "unit/memory.h"

namespace trace {

namespace {

using Kind = Exchange::Kind;
using Outcome = Exchange::Outcome;
using unit::Memory;

bool diagnosis_cell(std::uint8_t cell) { return cell >= Memory::kDiagRecord && cell <= Memory::kDiagLean; }

std::string cell_title(std::uint8_t cell) {
  const std::string name = cell_name(cell);
  return name.empty() ? "cell " + hex(cell) : name;
}

std::string address_title(std::uint8_t address) {
  const std::string name = address_name(address);
  return name.empty() ? "address " + hex(address) : name;
}

// The disconnected-sensor time is one value in two addresses, shown as one item.
constexpr std::uint8_t kDisconnectedItem = Memory::kDisconnectedUnits;
constexpr const char* kDisconnectedTitle = "disconnected-sensor time";

bool disconnected_part(bool cell, std::uint8_t where) {
  return !cell && (where == Memory::kDisconnectedRest || where == Memory::kDisconnectedUnits);
}

// An item of the report: the disconnected-sensor time's two addresses are one.
std::string item_title(bool cell, std::uint8_t where) {
  if (disconnected_part(cell, where)) return kDisconnectedTitle;
  return cell ? cell_title(where) : address_title(where);
}

// What became of a write the unit did not acknowledge.
std::string outcome_note(Outcome o) {
  switch (o) {
    case Outcome::acknowledged: return "";
    case Outcome::refused: return ", refused";
    case Outcome::no_answer: return ", no answer (the unit may have taken it)";
    default: return ", answer spoilt (the unit may have taken it)";
  }
}

// Rates a minute mean something only over a minute of link time or more.
constexpr double kMinutesForRates = 1.0;

std::string count_text(const char* what, std::size_t n, double minutes) {
  std::string text = std::string(what) + ": " + std::to_string(n);
  if (minutes >= kMinutesForRates) text += " (" + fixed(static_cast<double>(n) / minutes, 1) + " a minute)";
  return text;
}

}  // namespace

void Summary::add(const Exchange& e) {
  Port& p = ports_[e.com];
  count(p, e);
  p.known = e.known;
  const bool answered = e.outcome == Outcome::answered;
  switch (e.kind) {
    case Kind::connect:
      if (answered && !p.customer) p.customer = e.data[0];
      break;
    case Kind::hardware_version:
      if (answered && !p.hardware_version) p.hardware_version = e.data[0];
      break;
    case Kind::cell_read: cell_read(p, e); break;
    case Kind::address_read:
      if (answered) read_value(p, e, Place{false, *e.address}, e.data[0]);
      break;
    case Kind::cell_write: cell_write(p, e); break;
    case Kind::address_write: write_value(p, e, Place{false, *e.address}); break;
    case Kind::live_data:
      if (e.live) live_values(p, *e.live);
      break;
    default: break;
  }
}

void Summary::count(Port& p, const Exchange& e) {
  if (!p.first) p.first = e.at;
  p.last = std::max(p.last, e.last);
  if (e.kind != Kind::unasked) ++p.exchanges;
  switch (e.outcome) {
    case Outcome::no_answer: ++p.time_outs; break;
    case Outcome::refused: ++p.refusals; break;
    case Outcome::bad_checksum: ++p.bad_checksums; break;
    case Outcome::cut_short: ++p.cut_short; break;
    default: break;
  }
}

void Summary::cell_read(Port& p, const Exchange& e) {
  if (e.outcome != Outcome::answered || !e.cell || !e.cell_confirmed) return;
  const std::uint8_t cell = *e.cell;
  if (diagnosis_cell(cell)) {
    Watch& w = p.watches[cell];
    w.last = e.meaning.empty() ? cell_title(cell) + ": " + hex_bytes(e.data) : e.meaning;
    if (w.first.empty()) w.first = w.last;
  } else if (auto address = stored_at(cell)) {
    read_value(p, e, Place{false, *address}, e.data[0]);
  } else {
    read_value(p, e, Place{true, cell}, e.data[0]);
  }
}

void Summary::cell_write(Port& p, const Exchange& e) {
  if (!e.cell) {
    log(p, e.at, "cell (none selected as far as the line shows): " + hex(*e.value) + outcome_note(e.outcome));
    if (e.outcome != Outcome::refused) p.values.clear();
  } else if (diagnosis_cell(*e.cell) || *e.cell == Memory::kEepromErase) {
    command_write(p, e);
  } else {
    const std::uint8_t cell = *e.cell;
    write_value(p, e, stored_at(cell) ? Place{false, *stored_at(cell)} : Place{true, cell});
  }
}

// A write into a diagnosis cell (a watch switched, the record cleared) or the EEPROM erase.
void Summary::command_write(Port& p, const Exchange& e) {
  const std::uint8_t cell = *e.cell;
  const bool carried_out = *e.value == Memory::kCommandValue && e.outcome == Outcome::acknowledged;
  const bool clears = cell == Memory::kDiagRecord && carried_out, erases = cell == Memory::kEepromErase && carried_out;
  const std::string text = clears   ? "diagnosis record cleared"
                           : erases ? "EEPROM erased"
                                    : cell_write_meaning(cell, *e.value, e.known);
  log(p, e.at, text + " (" + hex(*e.value) + ")" + outcome_note(e.outcome));
  if (clears) p.cleared = e.at;
  if (erases) {
    p.erased = e.at;
    p.values.clear();
  }
}

std::optional<Summary::Shown> Summary::shown(const Port& p, Place item, const Knowledge& known,
                                             std::optional<std::pair<Place, std::uint8_t>> instead) {
  auto byte = [&](Place place) -> std::optional<std::uint8_t> {
    if (instead && instead->first == place) return instead->second;
    auto it = p.values.find(place);
    return it == p.values.end() ? std::nullopt : std::optional<std::uint8_t>(it->second);
  };
  if (disconnected_part(item.cell, item.where)) {
    const auto rest = byte(Place{false, Memory::kDisconnectedRest}), units = byte(Place{false, kDisconnectedItem});
    if (!rest || !units) return std::nullopt;
    return Shown{disconnected_sensor_time(*rest, *units), hex(*rest) + " " + hex(*units)};
  }
  const auto b = byte(item);
  if (!b) return std::nullopt;
  const std::uint8_t v = *b;
  return Shown{item.cell ? cell_screen_value(item.where, std::span<const std::uint8_t>(&v, 1), known)
                         : address_screen_value(item.where, v, known),
               hex(v)};
}

void Summary::read_value(Port& p, const Exchange& e, Place place, std::uint8_t byte) {
  p.values[place] = byte;
  if (!p.read.insert(place).second) return;
  const Place item = disconnected_part(place.cell, place.where) ? Place{false, kDisconnectedItem} : place;
  auto it =
      std::find_if(p.configuration.begin(), p.configuration.end(), [&](const Reading& r) { return r.item == item; });
  std::string text;
  if (auto both = it != p.configuration.end() ? shown(p, item, e.known) : std::nullopt) {
    text = std::string(kDisconnectedTitle) + ": " + both->text + " (" + both->bytes + ")";
  } else {
    const std::string title = place.cell ? cell_title(place.where) : address_title(place.where);
    const std::string value = e.kind == Kind::cell_read ? cell_screen_value(*e.cell, e.data, e.known)
                                                        : address_screen_value(place.where, byte, e.known);
    text = title + ": " + value + " (" + hex(byte) + ")";
  }
  if (it != p.configuration.end())
    it->text = text;
  else
    p.configuration.push_back(Reading{item, text});
}

void Summary::write_value(Port& p, const Exchange& e, Place place) {
  const std::uint8_t v = *e.value;
  const Place item = disconnected_part(place.cell, place.where) ? Place{false, kDisconnectedItem} : place;
  const auto before = shown(p, item, e.known);
  const auto written = shown(p, item, e.known, std::pair{place, v});
  const std::string title = item_title(item.cell, item.where);
  const std::string written_text = written      ? written->text
                                   : place.cell ? cell_screen_value(place.where, std::span(&v, 1), e.known)
                                                : address_screen_value(place.where, v, e.known);
  log(p, e.at,
      title + ": " + (before ? before->text : "not read") + " -> " + written_text + " (" +
          (before ? before->bytes : "?") + " -> " + (written ? written->bytes : hex(v)) + ")" +
          outcome_note(e.outcome));
  if (e.outcome == Outcome::refused) return;
  Change& c = p.changes[item];
  if (c.writes++ == 0) {
    p.change_order.push_back(item);
    c.before_known = before.has_value();
    c.before = before ? before->text : "not read";
    c.before_bytes = before ? before->bytes : "?";
  }
  c.last = e.at;
  if (e.outcome == Outcome::acknowledged)
    p.values[place] = v;
  else
    p.values.erase(place);
}

void Summary::live_values(Port& p, const LiveSample& s) {
  p.live.resize(kLiveColumns.size());
  for (std::size_t i = 0; i < kLiveColumns.size(); ++i) {
    const LiveColumn& c = kLiveColumns[i];
    const auto v = c.value(s);
    if (!v) continue;
    auto& r = p.live[i];
    if (!r) r = Range{*v, *v, c.screen(s), c.screen(s)};
    if (*v < r->lo) r->lo = *v, r->lo_text = c.screen(s);
    if (*v > r->hi) r->hi = *v, r->hi_text = c.screen(s);
  }
}

void Summary::log(Port& p, pc::Micros at, const std::string& line) {
  if (p.log.size() < kLoggedWrites)
    p.log.push_back(when(at) + " " + line);
  else
    ++p.unlogged;
}

std::string Summary::when(pc::Micros at) const {
  if (visit_.start)
    return local_time_of_day(*visit_.start + std::chrono::duration_cast<std::chrono::system_clock::duration>(at));
  return fixed(pc::to_ms(at) / 1000.0, 3) + " s";
}

ReportSection Summary::changed(const Port& p) const {
  ReportSection s{"what changed, item by item (before -> after)", {}, "nothing changed"};
  for (const Place& item : p.change_order) {
    const Change& c = p.changes.at(item);
    const auto after = shown(p, item, p.known);
    if (after && c.before_known && after->bytes == c.before_bytes) continue;
    s.lines.push_back(item_title(item.cell, item.where) + ": " + c.before + " -> " +
                      (after ? after->text : "unknown (the unit did not confirm it)") + " (" + c.before_bytes + " -> " +
                      (after ? after->bytes : "?") + "), " +
                      (c.writes > 1 ? std::to_string(c.writes) + " writes, the last at " : "written at ") +
                      when(c.last));
  }
  return s;
}

ReportSection Summary::diagnosis(const Port& p) const {
  ReportSection s{"diagnosis", {}, ""};
  if (p.watches.empty()) s.lines.push_back("no diagnosis cell read");
  for (const auto& [cell, w] : p.watches)
    s.lines.push_back(w.last + (w.first == w.last ? "" : " (first read: " + w.first + ")"));
  s.lines.push_back(p.cleared ? "diagnosis record cleared at " + when(*p.cleared) : "diagnosis record not cleared");
  s.lines.push_back(p.erased ? "EEPROM erased at " + when(*p.erased) : "EEPROM not erased");
  return s;
}

ReportSection Summary::link(const Port& p) const {
  const double minutes = static_cast<double>((p.last - *p.first).count()) / 60e6;
  ReportSection s{"link, over " + fixed(minutes * 60, 1) + " s" +
                      (minutes < kMinutesForRates ? " (too short for rates a minute)" : ""),
                  {},
                  ""};
  s.lines = {count_text("exchanges", p.exchanges, minutes), count_text("time-outs", p.time_outs, minutes),
             count_text("refusals", p.refusals, minutes), count_text("bad checksums", p.bad_checksums, minutes),
             count_text("cut answers", p.cut_short, minutes)};
  return s;
}

ReportSection Summary::live_ranges(const Port& p) {
  ReportSection s{"live values, lowest to highest, rounded as the parameter display shows them", {}, "no live data"};
  for (std::size_t i = 0; i < p.live.size(); ++i) {
    const LiveColumn& c = kLiveColumns[i];
    const std::string unit = *c.unit ? std::string(" ") + c.unit : "";
    if (const auto& r = p.live[i])
      s.lines.push_back(std::string(c.name) + ": " + r->lo_text + " to " + r->hi_text + unit);
    else
      s.lines.push_back(std::string(c.name) + ": unknown, " + c.needs + " was not read");
  }
  return s;
}

PortReport Summary::port_report(int com, const Port& p) const {
  PortReport r;
  r.com = com;
  r.unit =
      (p.customer ? "customer code " + std::to_string(*p.customer) : std::string("not identified")) + ", " +
      (p.hardware_version ? "hardware version " + std::to_string(*p.hardware_version) : "hardware version not read");
  ReportSection configuration{"configuration as first read", {}, "nothing read"};
  for (const Reading& reading : p.configuration) configuration.lines.push_back(reading.text);
  ReportSection writes{"log of writes", p.log, "none"};
  if (p.unlogged)
    writes.lines.push_back("... and " + std::to_string(p.unlogged) +
                           " more writes, not listed (the log keeps the first " + std::to_string(kLoggedWrites) + ")");
  r.sections = {changed(p), diagnosis(p), configuration, link(p), live_ranges(p), writes};
  return r;
}

Report Summary::report() const {
  Report r;
  r.when = visit_.start ? local_date_time(*visit_.start)
                        : "the date was not recorded (a bare transcript): times are the machine's, from its start";
  r.vehicle = visit_.vehicle;
  for (const auto& [com, p] : ports_) r.ports.push_back(port_report(com, p));
  return r;
}

}  // namespace trace
