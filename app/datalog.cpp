#include "app/datalog.h"

namespace app {

DatalogMonitor::DatalogMonitor(std::ostream& out, std::chrono::system_clock::time_point start)
    : log_(out, start), decoder_([this](const trace::Exchange& e) {
        if (e.live) log_.add(*e.live);
      }) {}

void DatalogMonitor::on_byte(int com, Direction dir, std::uint8_t byte, pc::Micros at, pc::Micros byte_time) {
  const bool new_run = !any_ || com != com_ || dir != dir_ || !pc::continues_run(last_, at, byte_time);
  any_ = true;
  com_ = com;
  dir_ = dir;
  last_ = at;
  decoder_.feed(com, dir == Direction::tx ? trace::Direction::tx : trace::Direction::rx, at,
                std::span<const std::uint8_t>(&byte, 1), new_run);
}

}  // namespace app
