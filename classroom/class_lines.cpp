#include "class_lines.h"

namespace zukei::class_lines {

const char* const kUnreachable = "配信サーバーにつながりません";
const char* const kRefused = "配信サーバーに入れません（ユーザー名かパスワードが違います）";
const char* const kNoRoom = "この教室はありません（終了しました）";
const char* const kLost = "配信サーバーとの接続が切れました。つなぎ直しています…";
const char* const kBack = "つながりました";
const char* const kRefusedHandIn = "提出を受け取れませんでした：";
const char* const kNotOpened = "教室を開けませんでした：";
const char* const kNotSent = "板書を送れませんでした：";
const char* const kUnrecordedKey = "記録できないキーが押されたので、板書の配信を止めました";

const char* const kJoinCode = "参加用コード";
const char* const kCloseHint = "F5 か Esc で閉じる";
const char* const kOpening = "教室を開いています…";
const char* const kHandInsHeading = "提出";
const char* const kHandInsHint = "↑↓ で選んで Enter で注目　Esc で閉じる";
const char* const kNoHandIns = "まだ提出はありません";
const char* const kSpotlight = "注目：";
const char* const kBackHint = "Esc で自分の板書に戻る";
const char* const kNotBroadcasting = "F5 で配信すると提出を受け付けます";

std::string forLinkLine(const std::string& line) {
  if (line == "the link to the class broker is lost; trying again") return kLost;
  if (line == "the link to the class broker is back") return kBack;
  if (line == "the class broker cannot be reached") return kUnreachable;
  if (line == "the class broker refused the credentials") return kRefused;
  if (line == "the class room does not exist (any more)") return kNoRoom;
  return "";
}

}  // namespace zukei::class_lines
