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

// What became of a write the unit did not acknowledge.
std::string outcome_note(Outcome o) {
  switch (o) {
    case Outcome::acknowledged: return "";
    case Outcome::refused: return ", refused";
    case Outcome::no_answer: return ", no answer (the unit may have taken it)";
    default: return ", answer spoilt (the unit may have taken it)";
  }
}

// "12 (2.4 a minute)"
std::string count_text(std::size_t n, double minutes) {
  std::string text = std::to_string(n);
  if (minutes > 0) text += " (" + fixed(static_cast<double>(n) / minutes, 1) + " a minute)";
  return text;
}

}  // namespace

void Summary::add(const Exchange& e) {
  Port& p = ports_[e.com];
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
  const bool answered = e.outcome == Outcome::answered;
  switch (e.kind) {
    case Kind::connect:
      if (answered && !p.customer) p.customer = e.data[0];
      break;
    case Kind::hardware_version:
      if (answered && !p.hardware_version) p.hardware_version = e.data[0];
      break;
    case Kind::cell_read:
      if (!answered || !e.cell || !e.cell_confirmed) break;
      if (diagnosis_cell(*e.cell)) {
        std::string& state = p.watch_state[*e.cell];
        if (state != e.meaning)
          p.diagnosis.push_back(e.meaning.empty() ? cell_title(*e.cell) + ": " + hex_bytes(e.data) : e.meaning);
        state = e.meaning;
      } else if (auto address = stored_at(*e.cell)) {
        read_value(p, e, Place{false, *address}, e.data[0]);
      } else {
        read_value(p, e, Place{true, *e.cell}, e.data[0]);
      }
      break;
    case Kind::address_read:
      if (answered) read_value(p, e, Place{false, *e.address}, e.data[0]);
      break;
    case Kind::cell_write:
      if (!e.cell) {
        p.writes.push_back("cell (none selected as far as the line shows): " + hex(*e.value) + outcome_note(e.outcome));
        if (e.outcome != Outcome::refused) p.values.clear();
      } else if (diagnosis_cell(*e.cell) || *e.cell == Memory::kEepromErase) {
        const bool carried_out = *e.value == Memory::kCommandValue && e.outcome == Outcome::acknowledged;
        std::string text = *e.cell == Memory::kDiagRecord && carried_out ? "diagnosis record cleared"
                           : *e.cell == Memory::kEepromErase && carried_out
                               ? "EEPROM erased"
                               : cell_write_meaning(*e.cell, *e.value, e.known);
        p.writes.push_back(text + " (" + hex(*e.value) + ")" + outcome_note(e.outcome));
        if (*e.cell == Memory::kEepromErase && carried_out) {
          p.erased = e.at;
          p.values.clear();
        }
      } else {
        const std::uint8_t cell = *e.cell;
        write_value(p, e, stored_at(cell) ? Place{false, *stored_at(cell)} : Place{true, cell});
      }
      break;
    case Kind::address_write: write_value(p, e, Place{false, *e.address}); break;
    case Kind::live_data:
      if (!e.live) break;
      p.live.resize(kLiveColumns.size());
      for (std::size_t i = 0; i < kLiveColumns.size(); ++i)
        if (auto v = kLiveColumns[i].value(*e.live)) {
          auto& r = p.live[i];
          r = r ? Range{std::min(r->lo, *v), std::max(r->hi, *v)} : Range{*v, *v};
        }
      break;
    default: break;
  }
}

void Summary::read_value(Port& p, const Exchange& e, Place place, std::uint8_t byte) {
  p.values[place] = byte;
  if (!p.read.insert(place).second) return;
  const bool cell = e.kind == Kind::cell_read;
  const std::string title = cell ? cell_title(*e.cell) : address_title(place.where);
  const std::string value =
      cell ? cell_screen_value(*e.cell, e.data, e.known) : address_screen_value(place.where, byte, e.known);
  p.configuration.push_back(title + ": " + value + " (" + hex(byte) + ")");
}

void Summary::write_value(Port& p, const Exchange& e, Place place) {
  const bool cell = e.kind == Kind::cell_write;
  const std::uint8_t v = *e.value;
  auto shown = [&](std::uint8_t byte) {
    return cell ? cell_screen_value(*e.cell, std::span<const std::uint8_t>(&byte, 1), e.known)
                : address_screen_value(place.where, byte, e.known);
  };
  std::string before = "not read", before_byte = "?";
  if (auto it = p.values.find(place); it != p.values.end()) {
    before = shown(it->second);
    before_byte = hex(it->second);
  }
  const std::string title = cell ? cell_title(*e.cell) : address_title(place.where);
  p.writes.push_back(title + ": " + before + " -> " + shown(v) + " (" + before_byte + " -> " + hex(v) + ")" +
                     outcome_note(e.outcome));
  if (e.outcome == Outcome::acknowledged)
    p.values[place] = v;
  else if (e.outcome != Outcome::refused)
    p.values.erase(place);
}

std::string Summary::port_text(int com, const Port& p) {
  std::string t = "COM" + std::to_string(com) + "\n";
  t += "unit: " + (p.customer ? "customer code " + std::to_string(*p.customer) : std::string("not identified")) + ", " +
       (p.hardware_version ? "hardware version " + std::to_string(*p.hardware_version) : "hardware version not read") +
       "\n";
  auto list = [&](const char* heading, const std::vector<std::string>& lines, const char* none) {
    t += std::string(heading) + ":\n";
    if (lines.empty()) t += std::string("  ") + none + "\n";
    for (const std::string& l : lines) t += "  " + l + "\n";
  };
  list("configuration as read", p.configuration, "nothing read");
  list("writes", p.writes, "none");
  list("diagnosis", p.diagnosis, "no diagnosis cell read");
  t += p.erased ? "  EEPROM erased at " + fixed(pc::to_ms(*p.erased) / 1000.0, 3) + " s\n" : "  EEPROM not erased\n";
  const double minutes = static_cast<double>((p.last - *p.first).count()) / 60e6;
  t += "link, over " + fixed(minutes * 60, 1) + " s:\n";
  t += "  exchanges: " + count_text(p.exchanges, minutes) + "\n";
  t += "  time-outs: " + count_text(p.time_outs, minutes) + "\n";
  t += "  refusals: " + count_text(p.refusals, minutes) + "\n";
  t += "  bad checksums: " + count_text(p.bad_checksums, minutes) + "\n";
  t += "  cut answers: " + count_text(p.cut_short, minutes) + "\n";
  t += "live values, lowest to highest:\n";
  if (p.live.empty()) t += "  no live data\n";
  for (std::size_t i = 0; i < p.live.size(); ++i) {
    const LiveColumn& c = kLiveColumns[i];
    const std::string unit = *c.unit ? std::string(" ") + c.unit : "";
    t += std::string("  ") + c.name + ": ";
    if (const auto& r = p.live[i])
      t += fixed(r->lo, c.decimals) + " to " + fixed(r->hi, c.decimals) + unit + "\n";
    else
      t += std::string("unknown, ") + c.needs + " was not read\n";
  }
  return t;
}

std::string Summary::text() const {
  if (ports_.empty()) return "no exchange on the line\n";
  std::string t;
  for (const auto& [com, p] : ports_) t += (t.empty() ? "" : "\n") + port_text(com, p);
  return t;
}

}  // namespace trace
