#include "trace/decoder.h"

#include <algorithm>

#include "trace/catalogue.h"
#include "unit/memory.h"
#include "unit/protocol.h"

namespace trace {

namespace {

using Kind = Exchange::Kind;
using Outcome = Exchange::Outcome;

// Data bytes of the diagnosis watches' answers.
constexpr std::size_t kWatchBytes = 2;

// A cell write goes out as 05 v 00 cks, or as 05 v cks into a diagnosis cell.
bool well_formed_length(const std::vector<std::uint8_t>& r) {
  // A length of 0 marks a command without a known length, which the last test rejects. The request
  // must hold at least one byte.
  const std::size_t n = unit::request_length(r[0]);
  if (r[0] == unit::kCellWrite) return r.size() == unit::kShortCellWriteLength || r.size() == n;
  return n != 0 && r.size() == n;
}

Kind kind_of(const std::vector<std::uint8_t>& r) {
  if (!well_formed_length(r)) return Kind::unknown_request;
  // The last byte is the checksum over all bytes before it. Length is tested first, so a truncated
  // request counts as unknown_request and not as bad_request.
  if (r.back() != unit::checksum(r.begin(), r.end() - 1)) return Kind::bad_request;
  switch (r[0]) {
    case unit::kConnect: return Kind::connect;
    case unit::kCellRead: return Kind::cell_read;
    case unit::kCellWrite: return Kind::cell_write;
    case unit::kCellSelect: return Kind::cell_select;
    case unit::kAddressRead: return Kind::address_read;
    case unit::kAddressWrite: return Kind::address_write;
    case unit::kDisconnect: return Kind::disconnect;
    case unit::kProbe: return Kind::probe;
    case unit::kLiveData: return Kind::live_data;
    case unit::kWriteBracket: return Kind::write_bracket;
    case unit::kStoreLoad: return Kind::end_of_load;
    case unit::kHardwareVersion: return Kind::hardware_version;
    default: return Kind::unknown_request;
  }
}

// The shape of the answer a request asks for.
enum class Shape { presence, identification, acknowledgement, data, none };

Shape shape_of(Kind k) {
  switch (k) {
    case Kind::probe: return Shape::presence;
    case Kind::connect: return Shape::identification;
    case Kind::cell_select:
    case Kind::cell_write:
    case Kind::address_write:
    case Kind::disconnect:
    case Kind::write_bracket:
    case Kind::end_of_load: return Shape::acknowledgement;
    case Kind::hardware_version:
    case Kind::cell_read:
    case Kind::address_read:
    case Kind::live_data: return Shape::data;
    // Unknown and bad requests have no expected shape, so apart from a refusal their answer has no
    // end that can be computed.
    default: return Shape::none;
  }
}

// Data bytes of a data answer; 0 when the line has not shown it (a cell read with no cell
// selected as far as the line shows: one byte, or two for a diagnosis watch).
std::size_t data_length(Kind k, std::optional<std::uint8_t> selected) {
  switch (k) {
    case Kind::live_data: return std::tuple_size_v<unit::LiveBlock>;
    case Kind::cell_read:
      if (!selected) return 0;
      return unit::Memory::is_diag_watch(*selected) ? kWatchBytes : 1;
    default: return 1;
  }
}

// The length the answer will have, once its first byte is in; 0 when it cannot be told.
std::size_t full_length(Shape shape, std::size_t data, const std::vector<std::uint8_t>& answer) {
  // The result is compared with the size of a non-empty answer, so 0 never matches and the
  // exchange stays open until the next request or finish().
  if (answer.empty()) return 0;
  if (answer[0] == unit::kRefusal) return 2;  // "|" and its checksum
  switch (shape) {
    case Shape::presence: return answer[0] == unit::kAnswer ? 1 : 0;
    case Shape::identification: return 2;
    case Shape::acknowledgement: return answer[0] == unit::kAnswer ? 2 : 0;
    case Shape::data: return answer[0] == unit::kAnswer && data != 0 ? data + 2 : 0;
    case Shape::none: return 0;
  }
  return 0;
}

// The checksum covers the leading answer byte and the data: with one data byte, a[0] and a[1] are
// summed up against a[2]. The caller must have made sure of data + 2 bytes.
bool checksum_fits(const std::vector<std::uint8_t>& a, std::size_t data) {
  return a[data + 1] == unit::checksum(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(data) + 1);
}

// Classifies the answer; the data bytes of an answered read go to *data.
Outcome classify(Shape shape, std::size_t data, const std::vector<std::uint8_t>& a, std::vector<std::uint8_t>* out) {
  if (a.empty()) return Outcome::no_answer;
  if (a[0] == unit::kRefusal) return Outcome::refused;
  switch (shape) {
    case Shape::presence: return a.size() == 1 && a[0] == unit::kAnswer ? Outcome::answered : Outcome::unexpected;
    case Shape::identification:
      if (a.size() < 2) return Outcome::cut_short;
      if (a[0] != a[1]) return Outcome::bad_checksum;
      if (a.size() > 2) return Outcome::unexpected;
      out->assign(1, a[0]);
      return Outcome::answered;
    case Shape::acknowledgement:
      if (a[0] != unit::kAnswer) return Outcome::unexpected;
      if (a.size() < 2) return Outcome::cut_short;
      if (a[1] != unit::kAnswer) return Outcome::bad_checksum;
      return a.size() == 2 ? Outcome::acknowledged : Outcome::unexpected;
    case Shape::data:
      if (a[0] != unit::kAnswer) return Outcome::unexpected;
      if (data == 0) {
        // A cell read whose cell the line has not shown: whichever length the checksum fits.
        for (std::size_t n : {std::size_t{1}, kWatchBytes})
          if (a.size() == n + 2 && checksum_fits(a, n)) data = n;
        if (data == 0) return a.size() < 3 ? Outcome::cut_short : Outcome::bad_checksum;
      }
      if (a.size() < data + 2) return Outcome::cut_short;
      if (!checksum_fits(a, data)) return Outcome::bad_checksum;
      if (a.size() > data + 2) return Outcome::unexpected;
      out->assign(a.begin() + 1, a.begin() + 1 + static_cast<std::ptrdiff_t>(data));
      return Outcome::answered;
    case Shape::none: return Outcome::unexpected;
  }
  return Outcome::unexpected;
}

// Whether a request already holds all the bytes its command has (a short cell write ends
// with its run or the answer).
bool request_complete(const std::vector<std::uint8_t>& r) {
  const std::size_t n = unit::request_length(r[0]);
  return n != 0 && r.size() >= n;
}

// Whether the unit may have carried a request out that it did not acknowledge.
bool maybe_taken(Outcome o) { return o != Outcome::refused && o != Outcome::acknowledged; }

}  // namespace

void Decoder::feed(int com, Direction dir, pc::Micros at, std::span<const std::uint8_t> bytes, bool new_run) {
  // The line has moved on elsewhere: what another port left open that long ago had no more.
  for (auto& [other, q] : ports_)
    if (other != com && open(q) && at - q.last > kStale) close(other, q);
  Port& p = ports_[com];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const pc::Micros t = at + static_cast<std::int64_t>(i) * unit::kByteTime;
    const bool starts_run = new_run && i == 0;
    if (dir == Direction::tx)
      tx(com, p, bytes[i], t, starts_run);
    else
      rx(com, p, bytes[i], t, starts_run);
  }
}

void Decoder::finish() {
  for (auto& [com, p] : ports_)
    if (open(p)) close(com, p);
}

void Decoder::tx(int com, Port& p, std::uint8_t byte, pc::Micros at, bool new_run) {
  if (p.unasked || (!p.request.empty() && (p.answering || new_run || request_complete(p.request)))) close(com, p);
  if (p.request.empty()) p.at = at;
  p.last = at;
  p.request.push_back(byte);
}

void Decoder::rx(int com, Port& p, std::uint8_t byte, pc::Micros at, bool new_run) {
  if (p.request.empty()) {
    if (p.unasked && new_run) close(com, p);
    if (!p.unasked) {
      p.unasked = true;
      p.at = at;
    }
    p.last = at;
    p.answer.push_back(byte);
    return;
  }
  p.last = at;
  p.answering = true;
  p.answer.push_back(byte);
  const Kind k = kind_of(p.request);
  if (p.answer.size() == full_length(shape_of(k), data_length(k, p.selected), p.answer)) close(com, p);
}

void Decoder::close(int com, Port& p) {
  Exchange e;
  e.at = p.at;
  e.last = p.last;
  e.com = com;
  e.known = p.known;
  e.request = std::move(p.request);
  e.answer = std::move(p.answer);
  p.request.clear();
  p.answer.clear();
  p.answering = false;
  if (p.unasked) {
    p.unasked = false;
    e.kind = Kind::unasked;
    e.outcome = Outcome::unexpected;
  } else {
    e.kind = kind_of(e.request);
    e.outcome = classify(shape_of(e.kind), data_length(e.kind, p.selected), e.answer, &e.data);
    interpret(com, p, e);
  }
  sink_(e);
}

void Decoder::interpret(int com, Port& p, Exchange& e) {
  switch (e.kind) {
    case Kind::cell_select: select(p, e); break;
    case Kind::cell_read:
      e.cell = p.selected;
      e.cell_confirmed = p.selected_confirmed;
      if (e.outcome == Outcome::answered && e.cell) {
        e.meaning = cell_meaning(*e.cell, e.data, p.known);
        if (e.cell_confirmed) learn_cell(*e.cell, e.data[0], &p.known);
      }
      break;
    case Kind::cell_write: cell_write(p, e); break;
    case Kind::address_read:
      e.address = e.request[1];
      if (e.outcome == Outcome::answered) e.meaning = address_meaning(*e.address, e.data[0], p.known);
      break;
    case Kind::address_write:
      e.address = e.request[1];
      e.value = e.request[2];
      e.meaning = address_meaning(*e.address, *e.value, p.known);
      break;
    case Kind::write_bracket: e.value = e.request[1]; break;
    case Kind::live_data:
      if (e.outcome == Outcome::answered) {
        unit::LiveBlock block;
        std::copy(e.data.begin(), e.data.end(), block.begin());
        e.live = decode_live(e.at, e.last, com, block, p.known);
      }
      break;
    default: break;
  }
}

void Decoder::select(Port& p, Exchange& e) {
  const std::uint8_t cell = e.request[1];
  e.cell = cell;
  if (e.outcome == Outcome::acknowledged) {
    p.selected = cell;
    p.selected_confirmed = true;
  } else if (maybe_taken(e.outcome) && p.selected != cell) {
    p.selected = cell;
    p.selected_confirmed = false;
  }
}

void Decoder::cell_write(Port& p, Exchange& e) {
  e.cell = p.selected;
  e.cell_confirmed = p.selected_confirmed;
  e.value = e.request[1];
  if (!e.cell) return;
  e.meaning = cell_write_meaning(*e.cell, *e.value, p.known);
  const bool taken = e.outcome == Outcome::acknowledged;
  if (!taken && !maybe_taken(e.outcome)) return;
  if (erases_configuration(*e.cell, *e.value) || !e.cell_confirmed)
    p.known = Knowledge{};  // the factory values, or a write to a cell the line does not show
  else if (taken)
    learn_cell(*e.cell, *e.value, &p.known);
  else
    forget_cell(*e.cell, &p.known);
}

std::optional<pc::Micros> Decoder::earliest_open() const {
  std::optional<pc::Micros> at;
  for (const auto& [com, p] : ports_)
    if (open(p)) at = std::min(at.value_or(p.at), p.at);
  return at;
}

}  // namespace trace
