#include "bench/soak/NotSentReport.h"

#include <QJsonArray>
#include <cctype>
#include <string>

namespace soak {

namespace {

// The words of every report of a text not sent or not known to have arrived, and of the
// count of them (UTF-8).
constexpr std::string_view kNotSent = "보내지 못";
constexpr std::string_view kMayHaveArrived = "전해졌는지 알 수 없";
constexpr std::string_view kCount = "보내지 못한 것:";

void Collect(const std::string& text, std::vector<LineId>* ids) {
    for (const LineId& id : FindLineIds(text)) {
        ids->push_back(id);
    }
}

// The sum of the numbers after the words: "대화 7줄, 쪽지 1개" is 8.
std::optional<int> CountAfter(std::string_view text, std::size_t at) {
    std::optional<int> sum;
    for (std::size_t i = at; i < text.size();) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        int n = 0;
        for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
            n = n * 10 + (text[i] - '0');
        }
        sum = sum.value_or(0) + n;
    }
    return sum;
}

}  // namespace

bool NotSentReport::SaysNotSent(std::string_view text) {
    return text.find(kNotSent) != std::string_view::npos ||
           text.find(kMayHaveArrived) != std::string_view::npos;
}

NotSentReport NotSentReport::Read(const QJsonObject& dump) {
    NotSentReport r;
    for (const QJsonValue& room : dump["rooms"].toArray()) {
        // The lines of a report go on until a line that someone said ("nick<TAB>: text").
        bool inReport = false;
        for (const QJsonValue& line : room.toObject()["history"].toArray()) {
            const std::string text = line.toObject()["text"].toString().toStdString();
            if (SaysNotSent(text)) {
                inReport = true;
            } else if (text.find('\t') != std::string::npos) {
                inReport = false;
            }
            if (inReport) {
                Collect(text, &r.ids);
            }
        }
    }
    for (const QJsonValue& box : dump["messageBoxes"].toArray()) {
        const std::string text = box.toObject()["text"].toString().toStdString();
        if (std::size_t at = text.find(kCount); at != std::string::npos) {
            if (auto n = CountAfter(text, at)) {
                r.boxCounts.push_back(*n);
            }
        } else if (SaysNotSent(text)) {
            Collect(text, &r.ids);
        }
    }
    const std::string status = dump["host"].toObject()["status"].toString().toStdString();
    if (std::size_t at = status.find(kCount); at != std::string::npos) {
        r.statusCount = CountAfter(status, at);
    }
    return r;
}

}  // namespace soak
