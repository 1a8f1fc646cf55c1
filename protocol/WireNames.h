// The two written forms of room names and nicknames. Users see the display form; the
// chat protocol control takes and gives the wire form:
//   room "my room"  <->  channel "#my_room"
//   nickname "kim"  <->  "_kim_"
// All four work on CP949 byte strings and never split a two-byte character.
#pragma once

#include <string>
#include <string_view>

std::string ToChannelName(std::string_view roomName);
std::string ToRoomName(std::string_view channelName);
std::string ToWireNickname(std::string_view nickname);
std::string ToDisplayNickname(std::string_view wireNickname);
