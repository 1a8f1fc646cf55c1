// What a host says about lines that did not go out, or went out unconfirmed, read from its
// dump. This is the one place that knows how a host says it: a room's history names each
// such line ("연결이 끊어져 보내지 못했습니다: " or "연결이 끊어지기 전에 보냈으나 전해졌는지 알 수
// 없습니다: " and the text, a text of several lines going on in the history lines after it),
// a message box does for a note, and a box and the status line give the count ("연결이
// 끊어져 보내지 못한 것: 대화 7줄, 쪽지 1개", and what may have arrived after it).
#pragma once

#include <QJsonObject>
#include <optional>
#include <string_view>
#include <vector>

#include "bench/soak/LineId.h"

namespace soak {

struct NotSentReport {
    std::vector<LineId> ids;         // lines a host said were not sent or may not have arrived
    std::vector<int> boxCounts;      // how many, by each box that counted them
    std::optional<int> statusCount;  // how many, by the status line

    static NotSentReport Read(const QJsonObject& dump);
    // Whether a text says that something was not sent, or may not have arrived.
    static bool SaysNotSent(std::string_view text);
};

}  // namespace soak
