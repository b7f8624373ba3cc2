#include "trace/live.h"

#include "trace/format.h"

namespace trace {

namespace {

// Positions in the live-data block.
enum : std::size_t {
  // Indices into the block, which must therefore hold at least nine bytes.
  kLambda = 0,
  kLambdaCode = 1,
  kTps = 2,
  kMinimumTps = 3,
  kZone = 4,
  kSpeed = 5,
  kSpeedReference = 6,
  kActuator = 7,
  kDefaultPosition = 8,
};

constexpr const char* kLambdaType = "the lambda-sensor type";
constexpr const char* kTpsType = "the TPS type";
constexpr const char* kIgnition = "the ignition type";

// The parameter display prints volts with two significant digits, speeds rounded to the
// hundred, and the codes and positions as they are.
std::string shown_volts(const std::optional<double>& v) {
  return v ? significant(static_cast<float>(*v), 2) : std::string();
}
std::string shown_whole(const std::optional<int>& v) { return v ? std::to_string(*v) : std::string(); }

}  // namespace

LiveSample decode_live(pc::Micros at, pc::Micros last, int com, const unit::LiveBlock& raw, const Knowledge& known) {
  LiveSample s;
  s.at = at;
  s.last = last;
  s.com = com;
  s.raw = raw;
  s.lambda = lambda_volts(raw[kLambda], known.lambda_type);
  s.lambda_code = raw[kLambdaCode];
  s.tps = volts(raw[kTps]);
  s.minimum_tps = minimum_tps_volts(raw[kMinimumTps], known.tps_type);
  s.zone = raw[kZone];
  s.speed = rpm(raw[kSpeed], known.ignition);
  s.speed_reference = rpm(raw[kSpeedReference], known.ignition);
  s.screen_speed = screen_rpm(raw[kSpeed], known.ignition);
  s.screen_speed_reference = screen_rpm(raw[kSpeedReference], known.ignition);
  s.actuator = raw[kActuator];
  s.default_position = raw[kDefaultPosition];
  return s;
}

const std::array<PanelInfo, 5> kPanels{{
    {Panel::lambda, "lambda sensor", "V"},
    {Panel::tps, "throttle position sensor", "V"},
    {Panel::speed, "engine speed", "rpm"},
    {Panel::actuator, "gas actuator", "position"},
    {Panel::state, "zone and lambda code", ""},
}};

const std::array<LiveColumn, 9> kLiveColumns{{
    {"lambda", "V", 3, false, kLambdaType, Panel::lambda, [](const LiveSample& s) { return s.lambda; },
     [](const LiveSample& s) { return shown_volts(s.lambda); }},
    {"lambda code", "", 0, false, nullptr, Panel::state,
     [](const LiveSample& s) { return std::optional<double>(s.lambda_code); },
     [](const LiveSample& s) { return std::to_string(s.lambda_code); }},
    {"TPS", "V", 3, false, nullptr, Panel::tps, [](const LiveSample& s) { return std::optional<double>(s.tps); },
     [](const LiveSample& s) { return shown_volts(s.tps); }},
    {"minimum TPS", "V", 3, false, kTpsType, Panel::tps, [](const LiveSample& s) { return s.minimum_tps; },
     [](const LiveSample& s) { return shown_volts(s.minimum_tps); }},
    {"zone", "", 0, false, nullptr, Panel::state, [](const LiveSample& s) { return std::optional<double>(s.zone); },
     [](const LiveSample& s) { return std::to_string(s.zone); }},
    {"engine speed", "rpm", 0, true, kIgnition, Panel::speed, [](const LiveSample& s) { return s.speed; },
     [](const LiveSample& s) { return shown_whole(s.screen_speed); }},
    {"speed reference", "rpm", 0, true, kIgnition, Panel::speed, [](const LiveSample& s) { return s.speed_reference; },
     [](const LiveSample& s) { return shown_whole(s.screen_speed_reference); }},
    {"actuator position", "", 0, false, nullptr, Panel::actuator,
     [](const LiveSample& s) { return std::optional<double>(s.actuator); },
     [](const LiveSample& s) { return std::to_string(s.actuator); }},
    {"default position", "", 0, false, nullptr, Panel::actuator,
     [](const LiveSample& s) { return std::optional<double>(s.default_position); },
     [](const LiveSample& s) { return std::to_string(s.default_position); }},
}};

}  // namespace trace
