#include "unit/unit.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <limits>

#include "unit/number.h"
#include "unit/protocol.h"

namespace unit {

namespace {

constexpr std::uint8_t kBracketOpen = 1, kBracketClose = 0;

// Frames data as kAnswer, the data, then a checksum that covers kAnswer too, hence the two extra
// bytes reserved: {3} becomes three bytes.
std::vector<std::uint8_t> data_answer(std::initializer_list<std::uint8_t> data) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(data.size() + 2);
  bytes.push_back(kAnswer);
  for (std::uint8_t d : data) bytes.push_back(d);
  bytes.push_back(checksum(bytes.begin(), bytes.end()));
  return bytes;
}

}  // namespace

// engine_ is built from memory_, so memory_ must stay declared before engine_ in the class;
// members are initialised in declaration order.
Unit::Unit(std::uint8_t customer_code, std::uint64_t seed)
    : framer_(kByteTime, kMaxIdleInFrame),
      engine_(seed, EngineConfig::from(memory_)),
      ident_{customer_code, customer_code} {}

// With no bracket open the configuration is derived from memory on every call, so a write takes
// effect without notifying the engine.
EngineConfig Unit::engine_config() const { return bracket_config_ ? *bracket_config_ : EngineConfig::from(memory_); }

// One byte can complete several requests; their answers are joined in order into one Answer with a
// single delay, read before any of them is carried out.
std::optional<Answer> Unit::receive(std::uint8_t byte, pc::Micros at) {
  if (!faults_.hears()) return std::nullopt;
  framer_.push(byte, at);
  Answer out{{}, faults_.delay()};
  bool answered = false;
  // Goes through the member function because the length of a cell write depends on the selected
  // cell. Each request is carried out before the next is taken, so a write queued behind a
  // selection is measured by the new selection.
  auto length_of = [this](std::uint8_t command) { return request_length(command); };
  // Hearing is asked again before each request because answer() reports to faults_ in between,
  // which can change the result.
  while (faults_.hears()) {
    auto request = framer_.take(length_of);
    if (!request) break;
    if (auto bytes = answer(*request, at)) {
      out.bytes.insert(out.bytes.end(), bytes->begin(), bytes->end());
      answered = true;
    }
  }
  if (!answered) return std::nullopt;
  return out;
}

std::size_t Unit::request_length(std::uint8_t command) const {
  if (command == kCellWrite && selected_ && Memory::one_byte_write(*selected_)) return kShortCellWriteLength;
  return unit::request_length(command);
}

// Returns nothing only for a probe that the faults leave unanswered; that request is still
// consumed and does not reach faults_.answered().
std::optional<std::vector<std::uint8_t>> Unit::answer(const std::vector<std::uint8_t>& request, pc::Micros at) {
  // Time is advanced first, under the configuration in force until now, so a write in this request
  // cannot affect the interval before it.
  engine_.advance_to(at, engine_config());
  std::uint8_t command = request[0];
  if (command == kProbe && !faults_.answers_probe()) return std::nullopt;
  Reply reply;
  // A request refused here never reaches carry_out(), so memory, selection and bracket stay as
  // they were.
  if (faults_.refuse_request() || (command == kHardwareVersion && faults_.refuse_version()))
    reply = Reply{{kRefusal, kRefusal}, false};
  else
    reply = carry_out(request);
  faults_.spoil(reply.bytes, reply.checksummed);
  faults_.answered();
  return reply.bytes;
}

Unit::Reply Unit::carry_out(const std::vector<std::uint8_t>& request) {
  const Reply ack{{kAnswer, kAnswer}};
  const Reply refusal{{kRefusal, kRefusal}, false};
  switch (request[0]) {
    case kProbe: return Reply{{kAnswer}, false};
    case kConnect: return Reply{{ident_[0], ident_[1]}};
    case kDisconnect: return ack;
    case kHardwareVersion: return Reply{data_answer({hardware_version_})};
    case kCellSelect:
      if (!Memory::is_cell(request[1])) {
        selected_.reset();
        return refusal;
      }
      selected_ = request[1];
      return ack;
    case kCellRead: {
      if (!selected_) return refusal;
      CellValue v = memory_.read_cell(*selected_);
      return Reply{v.size == 2 ? data_answer({v.bytes[0], v.bytes[1]}) : data_answer({v.bytes[0]})};
    }
    case kCellWrite: return cell_write(request);
    case kAddressRead:
      if (!Memory::is_address(request[1])) return refusal;
      return Reply{data_answer({memory_.read_address(request[1])})};
    case kAddressWrite:
      if (!Memory::is_address(request[1]) || !memory_.write_address(request[1], request[2])) return refusal;
      return ack;
    case kLiveData: {
      LiveBlock b = fixed_live_ ? *fixed_live_ : live_replay_ ? live_replay_->next() : engine_.block(engine_config());
      return Reply{data_answer({b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8]})};
    }
    case kWriteBracket: return write_bracket(request[1]);
    case kStoreLoad: engine_.relearn(EngineConfig::from(memory_)); return ack;
    default: return refusal;  // the framer passes only the commands above
  }
}

Unit::Reply Unit::cell_write(const std::vector<std::uint8_t>& request) {
  const Reply refusal{{kRefusal, kRefusal}, false};
  if (!selected_) return refusal;
  // In a three-byte request the byte after the value is not a high byte, so only longer requests
  // have request[2] tested.
  bool high_byte_ok = request.size() == 3 || request[2] == 0;
  if (!high_byte_ok || !memory_.write_cell(*selected_, request[1])) return refusal;
  return Reply{{kAnswer, kAnswer}};
}

Unit::Reply Unit::write_bracket(std::uint8_t value) {
  if (value == kBracketOpen) {
    // A repeated open keeps the first snapshot; taking a new one would let writes made inside the
    // bracket reach the engine early. A close with no bracket open is acknowledged and changes
    // nothing.
    if (!bracket_config_) bracket_config_ = EngineConfig::from(memory_);
  } else if (value == kBracketClose) {
    bracket_config_.reset();
  } else {
    return Reply{{kRefusal, kRefusal}, false};
  }
  return Reply{{kAnswer, kAnswer}};
}

pc::Status Unit::apply(std::string_view setting) {
  std::size_t eq = setting.find('=');
  if (eq == std::string_view::npos) return pc::Failure{quoted(setting) + ": a setting is K=V"};
  if (pc::Status applied = apply_value(setting.substr(0, eq), setting.substr(eq + 1)); !applied)
    return pc::Failure{std::string(setting) + ": " + applied.error(), applied.system_error()};
  return {};
}

pc::Status Unit::apply_value(std::string_view key, std::string_view value) {
  if (Faults::is_key(key)) return faults_.apply(key, value);
  if (key == "customer" || key == "hw") {
    const pc::Result<std::uint64_t> n = parse_number(value, 0, 255);
    if (!n) return n.failure();
    if (key == "hw")
      hardware_version_ = static_cast<std::uint8_t>(*n);
    else
      ident_[0] = ident_[1] = static_cast<std::uint8_t>(*n);
    return {};
  }
  if (key == "live" && value == "engine") {
    fixed_live_.reset();
    live_replay_.reset();
    return {};
  }
  if (key == "ident" || key == "live") return apply_bytes(key, value);
  if (key == "seed") {
    const pc::Result<std::uint64_t> n = parse_number(value, 0, std::numeric_limits<std::uint64_t>::max());
    if (!n) return n.failure();
    engine_.reseed(*n, engine_config());
    return {};
  }
  if (key == "mem") return load_file(value);
  std::size_t colon = key.find(':');
  std::string_view kind = key.substr(0, colon);
  if (colon == std::string_view::npos || (kind != "cell" && kind != "addr" && kind != "diag"))
    return pc::Failure{"unknown setting \"" + std::string(key) + "\""};
  return apply_memory(kind, key.substr(colon + 1), value);
}

pc::Status Unit::apply_bytes(std::string_view key, std::string_view value) {
  auto items = split_list(value);
  std::size_t want = key == "ident" ? 2 : std::tuple_size_v<LiveBlock>;
  if (items.size() != want) return pc::Failure{"needs " + std::to_string(want) + " numbers separated by commas"};
  std::vector<std::uint8_t> bytes;
  for (std::string_view item : items) {
    const pc::Result<std::uint64_t> n = parse_number(item, 0, 255);
    if (!n) return n.failure();
    bytes.push_back(static_cast<std::uint8_t>(*n));
  }
  if (key == "ident") {
    ident_[0] = bytes[0];
    ident_[1] = bytes[1];
  } else {
    fixed_live_.emplace();
    std::copy(bytes.begin(), bytes.end(), fixed_live_->begin());
    live_replay_.reset();
  }
  return {};
}

pc::Status Unit::apply_memory(std::string_view kind, std::string_view where, std::string_view value) {
  const pc::Result<std::uint8_t> where_byte = parse_hex_byte(where);
  if (!where_byte) return where_byte.failure();
  const std::uint8_t at = *where_byte;
  if (kind == "diag") {
    if (!Memory::is_diag_watch(at)) return pc::Failure{"the diagnosis watches are cells 41 to 43"};
    auto items = split_list(value);
    if (items.size() != 2) return pc::Failure{"needs two hexadecimal bytes separated by a comma"};
    const pc::Result<std::uint8_t> watch = parse_hex_byte(items[0]);
    if (!watch) return watch.failure();
    const pc::Result<std::uint8_t> record = parse_hex_byte(items[1]);
    if (!record) return record.failure();
    memory_.set_watch(at, *watch, *record);
    return {};
  }
  const pc::Result<std::uint8_t> value_byte = parse_hex_byte(value);
  if (!value_byte) return value_byte.failure();
  const std::uint8_t byte = *value_byte;
  if (kind == "addr") {
    if (!Memory::is_address(at)) return pc::Failure{"the addresses are 7A and A2 to DF"};
    memory_.set_address(at, byte);
    return {};
  }
  if (!Memory::is_cell(at)) return pc::Failure{"the cells are 40 to 9A"};
  if (!memory_.set_cell(at, byte)) return pc::Failure{"cell " + std::string(where) + " holds nothing to set"};
  return {};
}

pc::Status Unit::load_file(std::string_view path) {
  namespace fs = std::filesystem;
  const std::string name(path);
  // Only a regular file can be a configuration file: a directory cannot be read as one, a
  // device may never end (/dev/zero) and a pipe may never open.
  std::error_code ec;
  fs::file_status status = fs::status(name, ec);
  if (!fs::exists(status)) return pc::Failure{"cannot read " + name + ": " + (ec ? ec.message() : "no such file")};
  if (fs::is_directory(status)) return pc::Failure{name + " is a directory, not a configuration file"};
  if (!fs::is_regular_file(status)) return pc::Failure{name + " is not a regular file, not a configuration file"};
  std::ifstream in(name, std::ios::binary);
  if (!in) return pc::Failure{"cannot read " + name};
  // One byte more than a configuration file holds tells a longer file apart; nothing beyond is
  // read. A read that fails on the way (a file changed under us) leaves the stream failed, not
  // thrown.
  std::array<char, Memory::kConfigSize + 1> bytes{};
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  std::size_t got = static_cast<std::size_t>(in.gcount());
  if (in.bad()) return pc::Failure{"cannot read " + name};
  if (got != Memory::kConfigSize) {
    const std::string want = std::to_string(Memory::kConfigSize);
    const std::string held = got > Memory::kConfigSize ? "more than " + want : std::to_string(got);
    return pc::Failure{"the file holds " + held + " bytes, a configuration file " + want};
  }
  Memory::Configuration config;
  std::copy(bytes.begin(), bytes.begin() + Memory::kConfigSize, config.begin());
  memory_.load(config);
  return {};
}

}  // namespace unit
