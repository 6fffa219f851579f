#include "tools/lap_log/lap_log.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace laplog {
namespace {

struct Point {
  double x = 0, y = 0;
};

// How the car is driven: grip in the corners, the engine's pull, the brakes.
constexpr double kTopSpeed = 48.0;       // m/s
constexpr double kCorneringG = 1.35;
constexpr double kAccelerationG = 0.45;
constexpr double kBrakingG = 1.1;
constexpr double kPathStep = 0.25;       // metres between the centreline's points
// Top speed of each gear at the rev limit, in mph; the driver shifts up
// near the limit and down when the lower gear would still pull.
constexpr double kGearTopMph[] = {48, 68, 88, 108, 128, 150};
constexpr int kGears = int(std::size(kGearTopMph));
constexpr double kRevLimit = 8000, kShiftUpRpm = 7600, kShiftDownRpm = 6800, kLaunchRpm = 3500;

// One piece of the base outline: a straight or a left-hand quarter circle.
struct Piece {
  Point start;
  double heading;  // radians, 0 east, counter-clockwise
  double length;
  double radius;   // 0 for a straight
};

// The rounded rectangle, driven anticlockwise from the middle of the near
// straight.
std::vector<Piece> Outline(const TrackShape& shape) {
  const double w = shape.width / 2, h = shape.height / 2, r = shape.cornerRadius;
  const double quarter = M_PI / 2;
  return {
      {{0, -h}, 0, w - r, 0},
      {{w - r, -h}, 0, quarter * r, r},
      {{w, -h + r}, quarter, 2 * h - 2 * r, 0},
      {{w, h - r}, quarter, quarter * r, r},
      {{w - r, h}, 2 * quarter, 2 * w - 2 * r, 0},  // the far straight, with the chicane
      {{-w + r, h}, 2 * quarter, quarter * r, r},
      {{-w, h - r}, 3 * quarter, 2 * h - 2 * r, 0},
      {{-w, -h + r}, 3 * quarter, quarter * r, r},
      {{-w + r, -h}, 0, w - r, 0},
  };
}

constexpr size_t kChicanePiece = 4;

Point AlongPiece(const Piece& piece, double into) {
  if (piece.radius == 0)
    return {piece.start.x + into * std::cos(piece.heading),
            piece.start.y + into * std::sin(piece.heading)};
  // A left turn: the centre lies a radius to the left of the start.
  const double cx = piece.start.x - piece.radius * std::sin(piece.heading);
  const double cy = piece.start.y + piece.radius * std::cos(piece.heading);
  const double angle = piece.heading - M_PI / 2 + into / piece.radius;
  return {cx + piece.radius * std::cos(angle), cy + piece.radius * std::sin(angle)};
}

// The centreline at distance s along the outline; the chicane moves the far
// straight's middle inwards along a smooth dip (in, and back out).
Point Centreline(const std::vector<Piece>& outline, const TrackShape& shape, double s) {
  for (size_t i = 0; i < outline.size(); ++i) {
    const Piece& piece = outline[i];
    if (s > piece.length && i + 1 < outline.size()) {
      s -= piece.length;
      continue;
    }
    Point p = AlongPiece(piece, s);
    if (i == kChicanePiece) {
      const double v = (s - (piece.length - shape.chicaneLength) / 2) / shape.chicaneLength;
      if (v > 0 && v < 1) p.y -= shape.chicaneDepth * (1 - std::cos(2 * M_PI * v)) / 2;
    }
    return p;
  }
  return {};
}

double WrapAngle(double a) {
  while (a > M_PI) a -= 2 * M_PI;
  while (a < -M_PI) a += 2 * M_PI;
  return a;
}

// The closed centreline as points, with the distance to each point and the
// signed curvature there (+ turning left).
struct Path {
  std::vector<Point> points;
  std::vector<double> distance;  // size points + 1: the last is the lap length
  std::vector<double> curvature;
  std::vector<double> speed;     // m/s the driver reaches there, before pace
};

Path TracePath(const TrackShape& shape) {
  const std::vector<Piece> outline = Outline(shape);
  double outlineLength = 0;
  for (const Piece& piece : outline) outlineLength += piece.length;
  const size_t n = size_t(std::ceil(outlineLength / kPathStep));
  Path path;
  for (size_t i = 0; i < n; ++i)
    path.points.push_back(Centreline(outline, shape, outlineLength * double(i) / double(n)));
  path.distance.assign(n + 1, 0);
  for (size_t i = 0; i < n; ++i) {
    const Point& a = path.points[i];
    const Point& b = path.points[(i + 1) % n];
    path.distance[i + 1] = path.distance[i] + std::hypot(b.x - a.x, b.y - a.y);
  }
  auto headingAt = [&](size_t i) {  // of the chord from point i - 1 to point i + 1
    const Point& a = path.points[(i + n - 1) % n];
    const Point& b = path.points[(i + 1) % n];
    return std::atan2(b.y - a.y, b.x - a.x);
  };
  auto step = [&](size_t i) { return path.distance[i + 1] - path.distance[i]; };
  path.curvature.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const size_t before = (i + n - 1) % n, after = (i + 1) % n;
    path.curvature[i] =
        WrapAngle(headingAt(after) - headingAt(before)) / (step(before) + step(i));
  }
  // The fastest the grip allows, then what the engine and brakes can reach
  // around the closed loop (three rounds settle the wrap-around).
  path.speed.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const double k = std::fabs(path.curvature[i]);
    path.speed[i] = k > 1e-9 ? std::min(kTopSpeed, std::sqrt(kCorneringG * kStandardGravity / k))
                             : kTopSpeed;
  }
  for (int round = 0; round < 3; ++round)
    for (size_t i = 0; i < n; ++i) {
      const size_t next = (i + 1) % n;
      path.speed[next] = std::min(
          path.speed[next],
          std::sqrt(path.speed[i] * path.speed[i] + 2 * kAccelerationG * kStandardGravity * step(i)));
    }
  for (int round = 0; round < 3; ++round)
    for (size_t back = 0; back < n; ++back) {
      const size_t i = n - 1 - back, before = (i + n - 1) % n;
      path.speed[before] = std::min(
          path.speed[before],
          std::sqrt(path.speed[i] * path.speed[i] + 2 * kBrakingG * kStandardGravity * step(before)));
    }
  return path;
}

// The first flying lap is the quickest; the tyres then go off, each lap
// about a second slower, so the best lap's ghost runs ahead of the car.
double Pace(double metresSinceTheLine, double lapLength) {
  return 1.0 - 0.03 * std::max(0.0, metresSinceTheLine) / lapLength;
}

// The out-lap begins standing at this share of the lap before the line.
constexpr double kOutLapShare = 0.3;

double Altitude(double lapMetres, double lapLength) {
  const double a = 2 * M_PI * lapMetres / lapLength;
  return 412 + 3.5 * std::sin(a) + 1.5 * std::sin(3 * a + 1);
}

class Gearbox {
 public:
  // The gear for this speed, shifting as a driver does.
  int Shift(double mph) {
    if (!started_) {
      started_ = true;
      while (gear_ < kGears && Rpm(mph, gear_) > kShiftUpRpm) ++gear_;
    }
    if (gear_ < kGears && Rpm(mph, gear_) > kShiftUpRpm) ++gear_;
    if (gear_ > 1 && Rpm(mph, gear_ - 1) < kShiftDownRpm) --gear_;
    return gear_;
  }
  // Pulling away, the clutch holds the revs up.
  static double Rpm(double mph, int gear) {
    return std::max(kLaunchRpm, kRevLimit * mph / kGearTopMph[gear - 1]);
  }

 private:
  int gear_ = 1;
  bool started_ = false;
};

}  // namespace

LapLog MakeLapLog(const LapLogPlan& plan, const TrackShape& shape) {
  const Path path = TracePath(shape);
  const size_t n = path.points.size();
  const double lapLength = path.distance[n];
  const int laps = std::max(1, plan.laps);
  // Session step j is at path point (first + j) % n; the line is point 0.
  const size_t first = n - size_t(std::lround(kOutLapShare * double(n)));
  const size_t outLapSteps = n - first;
  const size_t steps = outLapSteps + size_t(laps) * n;
  auto pointOf = [&](size_t j) { return (first + j) % n; };
  auto metresOf = [&](size_t j) {  // from the line, negative on the out-lap
    return j < outLapSteps ? path.distance[first + j] - lapLength
                           : double((j - outLapSteps) / n) * lapLength +
                                 path.distance[(j - outLapSteps) % n];
  };
  const double standing = metresOf(0);

  // The session as the car drives it: speed and time at every point, pulling
  // away from standstill at the engine's pace.
  std::vector<double> time(steps + 1, 0), speed(steps + 1);
  for (size_t j = 0; j <= steps; ++j) {
    const double metres = metresOf(j);
    speed[j] = std::min(path.speed[pointOf(j)] * Pace(metres, lapLength),
                        std::sqrt(2 * kAccelerationG * kStandardGravity * (metres - standing)));
  }
  for (size_t j = 0; j < steps; ++j) {
    const double metres = metresOf(j + 1) - metresOf(j);
    time[j + 1] = time[j] + metres / ((speed[j] + speed[j + 1]) / 2);
  }

  LapLog log;
  log.lapLengthMetres = lapLength;
  for (int lap = 0; lap < laps; ++lap) log.lapStarts.push_back(time[outLapSteps + size_t(lap) * n]);

  const double metresPerLonDegree = kMetresPerDegree * std::cos(plan.latitude * M_PI / 180);
  const int hz = std::max(1, plan.sampleHz);
  Gearbox gearbox;
  size_t j = 0;
  for (long k = 0;; ++k) {
    const double t = double(k) / hz;
    if (t > time[steps]) break;
    while (j + 1 < steps && time[j + 1] <= t) ++j;
    const double f = (t - time[j]) / (time[j + 1] - time[j]);
    const size_t i = pointOf(j), next = (i + 1) % n;
    const Point& a = path.points[i];
    const Point& b = path.points[next];
    // Metres from the line, which is the path's first point.
    const double x = a.x + f * (b.x - a.x) - path.points[0].x;
    const double y = a.y + f * (b.y - a.y) - path.points[0].y;
    const double v = speed[j] + f * (speed[j + 1] - speed[j]);
    const double curvature = path.curvature[i] + f * (path.curvature[next] - path.curvature[i]);
    const double lapMetres = path.distance[i] + f * (path.distance[i + 1] - path.distance[i]);

    LapLogSample s;
    s.time = t;
    s.latitude = plan.latitude + y / kMetresPerDegree;
    s.longitude = plan.longitude + x / metresPerLonDegree;
    s.altitude = Altitude(lapMetres, lapLength);
    s.speedMph = v / kMetresPerSecondPerMph;
    s.gear = gearbox.Shift(s.speedMph);
    s.rpm = Gearbox::Rpm(s.speedMph, s.gear);
    s.longG = (speed[j + 1] - speed[j]) / (time[j + 1] - time[j]) / kStandardGravity;
    s.latG = v * v * curvature / kStandardGravity;
    s.lap = j < outLapSteps ? 0 : int((j - outLapSteps) / n) + 1;
    log.samples.push_back(s);
  }
  return log;
}

std::string LapLogCsv(const LapLog& log) {
  std::string text = "Time,Latitude,Longitude,Altitude,Speed (mph),RPM,Gear,LongG,LatG,Lap\n";
  char row[256];
  for (const LapLogSample& s : log.samples) {
    std::snprintf(row, sizeof row, "%.2f,%.7f,%.7f,%.1f,%.1f,%.0f,%d,%.3f,%.3f,%d\n", s.time,
                  s.latitude, s.longitude, s.altitude, s.speedMph, s.rpm, s.gear, s.longG, s.latG,
                  s.lap);
    text += row;
  }
  return text;
}

}  // namespace laplog
