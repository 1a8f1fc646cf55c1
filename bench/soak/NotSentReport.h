// What a host says about lines that did not go out, read from its dump. This is the one
// place that knows how a host says it: a room's history names each such line ("연결이 끊어져
// 보내지 못했습니다: " and the text, a text of several lines going on in the history lines
// after it), a message box does for a note, and a box and the status line give the count
// ("연결이 끊어져 보내지 못한 것: 대화 7줄, 쪽지 1개").
#pragma once

#include <QJsonObject>
#include <optional>
#include <string_view>
#include <vector>

#include "bench/soak/LineId.h"

namespace soak {

struct NotSentReport {
    std::vector<LineId> ids;         // lines a host said were not sent
    std::vector<int> boxCounts;      // how many, by each box that counted them
    std::optional<int> statusCount;  // how many, by the status line

    static NotSentReport Read(const QJsonObject& dump);
    // Whether a text says that something was not sent.
    static bool SaysNotSent(std::string_view text);
};

}  // namespace soak
