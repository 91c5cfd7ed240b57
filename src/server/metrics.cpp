/*
 * Tallies requests, verdicts and database failures in memory and renders them as one text page.
 * The recording methods and Text take the same mutex, so a page never shows a request counted but
 * not yet timed. Durations go through Observe into a histogram, which WriteHistogram later prints.
 * The queue depth is not kept here: the caller passes it to Text.
 */
#include "server/metrics.h"

#include <cstdio>

namespace {

// Seconds; the last bucket is +Inf.
constexpr std::array<double, 11> kBounds = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                            0.05,   0.1,   0.5,    2.5,   10};

// A template because the histogram type is private to Metrics and cannot be named here. Buckets
// are cumulative, so one duration raises each bucket whose bound it does not exceed: 0.003 s
// raises those from 0.005 to 10, and then +Inf.
template <typename H>
void Observe(H& h, double seconds) {
  for (size_t i = 0; i < kBounds.size(); ++i)
    if (seconds <= kBounds[i]) ++h.buckets[i];
  // The +Inf slot sits one past the bounds, so the histogram's array needs one element more than
  // kBounds; a new bound means enlarging both.
  ++h.buckets[kBounds.size()];
  ++h.count;
  h.sum += seconds;
}

template <typename H>
void WriteHistogram(std::string& out, const std::string& name, const std::string& labels,
                    const H& h) {
  char line[256];
  for (size_t i = 0; i <= kBounds.size(); ++i) {
    // The comma before le is written only after other labels: route="x",le="0.1" but plain
    // le="0.1" when labels is empty.
    if (i < kBounds.size())
      std::snprintf(line, sizeof line, "%s_bucket{%s%sle=\"%g\"} %llu\n", name.c_str(),
                    labels.c_str(), labels.empty() ? "" : ",", kBounds[i],
                    static_cast<unsigned long long>(h.buckets[i]));
    else
      std::snprintf(line, sizeof line, "%s_bucket{%s%sle=\"+Inf\"} %llu\n", name.c_str(),
                    labels.c_str(), labels.empty() ? "" : ",",
                    static_cast<unsigned long long>(h.buckets[i]));
    out += line;
  }
  std::snprintf(line, sizeof line, "%s_sum{%s} %.6f\n%s_count{%s} %llu\n", name.c_str(),
                labels.c_str(), h.sum, name.c_str(), labels.c_str(),
                static_cast<unsigned long long>(h.count));
  out += line;
}

}  // namespace

void Metrics::Request(std::string_view route, int status, double seconds) {
  std::lock_guard lock(mutex_);
  // The map's operator[] starts an unseen pair at zero, so a route has no series until its first
  // request.
  ++requests_[{std::string(route), status}];
  Observe(request_seconds_[std::string(route)], seconds);
}

void Metrics::Verification(std::string_view verdict, double seconds) {
  std::lock_guard lock(mutex_);
  ++verdicts_[std::string(verdict)];
  Observe(verification_seconds_, seconds);
}

void Metrics::DatabaseError() {
  std::lock_guard lock(mutex_);
  ++database_errors_;
}

std::string Metrics::Text(int64_t queue_depth) const {
  // Held for the whole rendering; the helpers called below must not lock again, as std::mutex is
  // not recursive.
  std::lock_guard lock(mutex_);
  std::string out;
  char line[256];
  out += "# HELP zandrok_requests_total HTTP requests by route and status.\n"
         "# TYPE zandrok_requests_total counter\n";
  for (const auto& [key, n] : requests_) {
    std::snprintf(line, sizeof line, "zandrok_requests_total{route=\"%s\",status=\"%d\"} %llu\n",
                  key.first.c_str(), key.second, static_cast<unsigned long long>(n));
    out += line;
  }
  out += "# HELP zandrok_request_seconds Time to answer a request.\n"
         "# TYPE zandrok_request_seconds histogram\n";
  for (const auto& [route, h] : request_seconds_)
    WriteHistogram(out, "zandrok_request_seconds", "route=\"" + route + "\"", h);
  out += "# HELP zandrok_queue_depth Runs waiting for or under verification.\n"
         "# TYPE zandrok_queue_depth gauge\n";
  out += "zandrok_queue_depth " + std::to_string(queue_depth) + "\n";
  out += "# HELP zandrok_verifications_total Runs judged, by verdict.\n"
         "# TYPE zandrok_verifications_total counter\n";
  for (const auto& [verdict, n] : verdicts_)
    out += "zandrok_verifications_total{verdict=\"" + verdict + "\"} " + std::to_string(n) + "\n";
  out += "# HELP zandrok_verification_seconds Time to judge a run.\n"
         "# TYPE zandrok_verification_seconds histogram\n";
  WriteHistogram(out, "zandrok_verification_seconds", "", verification_seconds_);
  out += "# HELP zandrok_database_errors_total Database calls that failed.\n"
         "# TYPE zandrok_database_errors_total counter\n";
  out += "zandrok_database_errors_total " + std::to_string(database_errors_) + "\n";
  return out;
}
