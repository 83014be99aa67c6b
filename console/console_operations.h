// The one list of the console's operations. Each X(Result, Name, Parameters, Arguments)
// names an operation, its result, its parameter list and the same names as an argument
// list; the interface, the call log and the test consoles are all generated from it, so an
// operation's signature is written once.
//
// Words arrive in the order the lesson passes them: coordinates, radii and the circle's
// 1.0 as float, every other word as int32_t, texts as UTF-8.
#pragma once

// Screen set-up and text.
#define ZUKEI_TEXT_OPERATIONS(X)                                                           \
  X(void, PsWINDOW1,                                                                       \
    (int32_t w1, int32_t w2, float x1, float y1, int32_t w5, float x2, float y2),          \
    (w1, w2, x1, y1, w5, x2, y2))                                                          \
  X(void, PsCOLOR, (int32_t w1, int32_t c1, int32_t c2, int32_t c3, int32_t c4,            \
                    int32_t given),                                                        \
    (w1, c1, c2, c3, c4, given))                                                           \
  X(void, PsCLS, (int32_t w1, int32_t w2), (w1, w2))                                       \
  X(void, PsLOCATE, (int32_t w1, int32_t column, int32_t row, int32_t cursor,              \
                     int32_t given),                                                       \
    (w1, column, row, cursor, given))                                                      \
  X(void, PsPRINTs, (int32_t w1), (w1))                                                    \
  X(void, PbFldConst, (const std::string& text), (text))                                   \
  X(void, PsPRINT5, (int32_t flag), (flag))                                                \
  X(void, PsPRINTend, (), ())

// Graphics.
#define ZUKEI_GRAPHICS_OPERATIONS(X)                                                       \
  X(void, PsLINE,                                                                          \
    (int32_t w1, int32_t w2, float x1, float y1, int32_t w5, float x2, float y2,           \
     int32_t w8, int32_t colour, int32_t form, int32_t w11, int32_t style, int32_t w13),   \
    (w1, w2, x1, y1, w5, x2, y2, w8, colour, form, w11, style, w13))                       \
  X(void, PsCIRCLE,                                                                        \
    (int32_t w1, int32_t w2, float x, float y, float r, int32_t colour, float ratio,       \
     int32_t w8, int32_t w9, int32_t w10, int32_t w11, int32_t w12, int32_t w13),          \
    (w1, w2, x, y, r, colour, ratio, w8, w9, w10, w11, w12, w13))                          \
  X(void, PsSYMBOL40,                                                                      \
    (int32_t w1, int32_t w2, float x, float y, int32_t scaleX, int32_t scaleY,             \
     int32_t colour, int32_t w8, int32_t w9, int32_t w10),                                 \
    (w1, w2, x, y, scaleX, scaleY, colour, w8, w9, w10))                                   \
  X(void, PsCONNECT, (const ConnectBlock& block), (block))

// Input: what each console takes from its own source of keys and pointer.
#define ZUKEI_INPUT_OPERATIONS(X)                                                          \
  X(std::string, PfINKEY24, (int32_t w1), (w1))                                            \
  X(std::string, PfINPUT241, (int32_t w1, int32_t w2), (w1, w2))                           \
  X(int32_t, PfMOUSE1, (int32_t w1, int32_t axis), (w1, axis))                             \
  X(int32_t, PfMOUSE2, (int32_t w1, int32_t w2, int32_t button), (w1, w2, button))

// Run control and runtime services.
#define ZUKEI_SERVICE_OPERATIONS(X)                                                        \
  X(std::string, PfCHR24, (int32_t words, int32_t code), (words, code))                    \
  X(void, PsEND, (int32_t w1), (w1))                                                       \
  X(void, PbSetCurLineDbg, (int32_t statement), (statement))                               \
  X(void, PbCheckTrapMsg, (), ())                                                          \
  X(void, PbSetMcbMain, (const ModuleDescription& module), (module))                       \
  X(void, PbSetMcb, (const ModuleDescription& module), (module))

// What a console draws: the operations the shared drawing console maps onto the screen.
#define ZUKEI_OUTPUT_OPERATIONS(X) ZUKEI_TEXT_OPERATIONS(X) ZUKEI_GRAPHICS_OPERATIONS(X)

#define ZUKEI_CONSOLE_OPERATIONS(X)                                                        \
  ZUKEI_OUTPUT_OPERATIONS(X) ZUKEI_INPUT_OPERATIONS(X) ZUKEI_SERVICE_OPERATIONS(X)

// Declares an operation as an override, for a console that implements it.
#define ZUKEI_OVERRIDE_OPERATION(Result, Name, Parameters, Arguments) \
  Result Name Parameters override;
