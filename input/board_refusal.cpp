// The lines stand in this file, which the font subset is cut from too: every character
// shown here must appear in it.
#include "board_refusal.h"

#include <string_view>

#include "key_script.h"

namespace zukei {
namespace {

struct RefusalLine {
  BoardRefusal why;
  std::string_view text;
};

constexpr RefusalLine kLines[] = {
    {BoardRefusal::Unreadable, "ファイルを読めませんでした"},
    {BoardRefusal::TooLarge, "ファイルが大きすぎます"},
    {BoardRefusal::NotRecord, "zukei の記録ではありません"},
    {BoardRefusal::NoRecord, "記録の入っていない PNG です"},
    {BoardRefusal::Damaged, "記録が壊れています"},
    {BoardRefusal::BadScript, "キースクリプトに誤りがあります"},
    {BoardRefusal::Fault, "再生中にエラーが起きました"},
};

}  // namespace

std::string boardRefusalLine(BoardRefusal why, long long line) {
  std::string text = "開けません：";
  for (const RefusalLine& row : kLines)
    if (row.why == why) text += row.text;
  if (why == BoardRefusal::TooLarge)
    text += "（" + std::to_string(kMaxScriptBytes >> 20) + " MiB まで）";
  if (why == BoardRefusal::BadScript && line > 0) text += "（" + std::to_string(line) + " 行目）";
  return text;
}

}  // namespace zukei
