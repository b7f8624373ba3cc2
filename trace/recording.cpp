#include "trace/recording.h"

#include <fstream>

#include "trace/catalogue.h"
#include "trace/transcript_reader.h"
#include "unit/memory.h"

namespace trace {

namespace {

using Kind = Exchange::Kind;
using Outcome = Exchange::Outcome;
using unit::Memory;

}  // namespace

void RecordingCollector::add(const Exchange& e) {
  if (e.kind == Kind::unasked) return;
  Port& p = ports_[e.com];
  if (!e.answer.empty()) p.heard = true;
  unit::Recording& r = p.recording;
  const bool answered = e.outcome == Outcome::answered;
  const bool maybe_taken = e.outcome != Outcome::refused;
  switch (e.kind) {
    case Kind::connect:
      // Two bytes that differ are the unit's identification all the same (the tool refuses
      // it): the replay must give them as they came.
      if ((answered || (e.outcome == Outcome::bad_checksum && e.answer.size() == 2)) && !r.ident)
        r.ident = std::array<std::uint8_t, 2>{e.answer[0], e.answer[1]};
      break;
    case Kind::hardware_version:
      if (answered && !r.hardware_version) r.hardware_version = e.data[0];
      break;
    case Kind::cell_read: {
      if (!answered || !e.cell || !e.cell_confirmed || p.erased) break;
      const bool watch = Memory::is_diag_watch(*e.cell);
      if ((watch && p.cleared) || p.cells_changed.count(*e.cell)) break;
      r.cells.emplace(*e.cell, e.data);
      break;
    }
    case Kind::address_read:
      if (answered && !p.erased && !p.addresses_changed.count(*e.address)) r.addresses.emplace(*e.address, e.data[0]);
      break;
    case Kind::cell_write:
      if (!maybe_taken) break;
      if (!e.cell) {
        p.erased = true;  // a write into a cell the line does not show may have been anything
        break;
      }
      p.cells_changed.insert(*e.cell);
      if (erases_configuration(*e.cell, *e.value)) p.erased = true;
      if (*e.cell == Memory::kDiagRecord) p.cleared = true;
      break;
    case Kind::address_write:
      if (maybe_taken) p.addresses_changed.insert(*e.address);
      break;
    case Kind::live_data:
      if (e.live) r.live.push_back(e.live->raw);
      break;
    default: break;
  }
}

std::map<int, unit::Recording> RecordingCollector::units() const {
  std::map<int, unit::Recording> out;
  for (const auto& [com, p] : ports_)
    if (p.heard) out.emplace(com, p.recording);
  return out;
}

std::string replay_contents(const unit::Recording& r) {
  std::size_t diagnosis = 0;
  for (const auto& [cell, bytes] : r.cells)
    if (Memory::one_byte_write(cell)) ++diagnosis;
  auto count = [](std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  std::string text = count(r.cells.size() - diagnosis, "cell", "cells") + ", " +
                     count(r.addresses.size(), "address", "addresses") + ", " +
                     count(diagnosis, "diagnosis cell", "diagnosis cells") + ", " +
                     count(r.live.size(), "live block", "live blocks");
  text += std::string("; the identification ") + (r.ident ? "as recorded" : "not recorded (the simulated unit's)") +
          ", the hardware version " + (r.hardware_version ? "as recorded" : "not recorded (the simulated unit's)");
  text += "; every cell and address not recorded from the simulated unit's factory values";
  text += r.live.empty() ? "; the live data from the simulated moving engine" : "";
  return text + "; the recording's refusals and time-outs are not replayed";
}

pc::Result<unit::Recording> read_recording(const std::string& file, std::optional<int> com) {
  std::ifstream in(file);
  if (!in) return pc::Failure{"cannot read " + file};
  RecordingCollector collector;
  Decoder decoder([&](const Exchange& e) { collector.add(e); });
  decode_transcript(in, decoder, [](std::size_t, const std::string&) {});
  if (in.bad()) return pc::Failure{"cannot read " + file + " to its end"};
  const auto units = collector.units();
  if (units.empty()) return pc::Failure{file + " holds no unit: nothing in it came from a control unit"};
  const int port = com.value_or(1);
  auto it = units.find(port);
  if (it == units.end())
    return pc::Failure{file + " holds no unit on COM" + std::to_string(port) + " (it holds one on COM" +
                       std::to_string(units.begin()->first) + ": say replay=" + file + "@COM" +
                       std::to_string(units.begin()->first) + ")"};
  return it->second;
}

}  // namespace trace
