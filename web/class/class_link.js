// The page's class link: a pupil's page opened at a join address follows the teacher's
// board. The room's stream is read through a passing (ordered) consumer from its start, so
// a page that joins late or reloads catches up; every message is checked before the lesson
// sees it, and the page goes on alone on any fault, with one line on the picture saying
// why. Bundled with the broker's clients into class-link.js (esbuild), a plain file of site/.
import { wsconnect } from '@nats-io/nats-core';
import { jetstream, jetstreamManager } from '@nats-io/jetstream';
import { qrcode } from 'qrcode-generator';

// What a message may be, as the native devices check it.
export const kMaxActionBytes = 64 * 1024;
export const kMaxHandInBytes = 512 * 1024;
export const kMaxHandInNameBytes = 60;

// Room for the action's number and its line end within a board message.
const kMaxActionWordsBytes = kMaxActionBytes - 32;

// The lines a pupil or the teacher sees over the picture, each short enough for one line on
// a tablet. Those ending in "：" are followed by a reason (from reasons, or the broker's).
export const lines = {
  unreachable: '配信サーバーにつながりません',
  refused: '配信サーバーに入れません（ユーザー名かパスワードが違います）',
  noRoom: 'この教室はありません（終了しました）',
  lost: '配信サーバーとの接続が切れました。つなぎ直しています…',
  back: 'つながりました',
  badAddress: '参加用のアドレスが正しくありません：',
  badTeachAddress: '配信用のアドレスが正しくありません：',
  refusedMessage: '先生の板書から届いた操作を受け取れませんでした：',
  notTaking: 'この教室では今、提出を受け付けていません',
  handedIn: '提出しました',
  refusedHandIn: '提出を受け取れませんでした：',
  notOpened: '教室を開けませんでした：',
  notSent: '板書を送れませんでした：',
  badName: '名前は20文字まで（半角なら60文字まで）で入れてください',
  unrecordedKey: '記録できないキーが押されたので、板書の配信を止めました',
};

// Why an address, a board message or a hand-in was refused, shown after its line.
export const reasons = {
  brokenEscape: '「%」の書き方がこわれています',
  noRoomId: '教室の番号がありません',
  noBroker: '配信サーバー（ws:// か wss://）がありません',
  touch: 'タッチは記録に入れられません',
  moveNumbers: 'move の後に整数が2つありません',
  unknownToken: (word) => `知らない語「${word}」があります`,
  tooLarge: (bytes, most) => `大きすぎます（${bytes}バイト、${most}バイトまで）`,
  notUtf8: 'UTF-8 の文字ではありません',
  noNumber: '操作の番号がありません',
  numberZero: '操作の番号が0です',
  noWords: '操作の中身がありません',
  gap: (number, taken) => `操作${taken}の次に操作${number}が来ました（間がぬけています）`,
  alone: (word) => `「${word}」はほかの語と一緒には来ません`,
  badName: '名前が正しくありません',
};

// ScriptToken::Kind's numbers, as zukei_follow_token takes them (Clear: a board's "open").
const Kind = {
  Key: 0, None: 1, Move: 2, Press: 3, Release: 4, Undo: 7, Redo: 8, Step: 9, Clear: 12,
};

const namedWords = {
  right: [Kind.Key, 0x1c], left: [Kind.Key, 0x1d], up: [Kind.Key, 0x1e],
  down: [Kind.Key, 0x1f], space: [Kind.Key, 0x20], hash: [Kind.Key, 0x23],
  none: [Kind.None, 0], press: [Kind.Press, 0], release: [Kind.Release, 0],
  undo: [Kind.Undo, 0], redo: [Kind.Redo, 0], step: [Kind.Step, 0],
};

// The words a board action holds alone: the record's undo and redo, and open, which starts
// the board again (an empty record, the pointer at the origin with the button up) before
// the opened board's record comes as the next actions.
const aloneWords = ['undo', 'redo', 'open'];
const openTokens = [[Kind.Release, 0, 0, 0], [Kind.Move, 0, 0, 0], [Kind.Clear, 0, 0, 0]];

// The most passes one none*N stands for, as a key script has it.
const kMaxRepeat = 10000000;

// An address's fragment as its fields, percent-decoded; null for a broken %-escape.
function fragmentFields(hash) {
  const fields = {};
  for (const field of hash.replace(/^#/, '').split('&')) {
    const eq = field.indexOf('=');
    if (eq < 0) continue;
    try {
      fields[field.slice(0, eq)] = decodeURIComponent(field.slice(eq + 1));
    } catch (error) {
      return null;
    }
  }
  return fields;
}

// The join address's fragment: room, ws, user, password. The fragment is never sent to the
// web server, so the pupils' password stays out of its logs.
export function parseJoinFragment(hash) {
  const fields = fragmentFields(hash);
  if (!fields) return { error: reasons.brokenEscape };
  if (!/^[0-9a-f]{32}$/.test(fields.room || '')) {
    return { error: reasons.noRoomId };
  }
  if (!/^wss?:\/\//.test(fields.ws || '')) {
    return { error: reasons.noBroker };
  }
  return { room: fields.room, ws: fields.ws, user: fields.user || '', password: fields.password || '' };
}

function coordinate(text) {
  if (!/^-?[0-9]{1,5}$/.test(text)) return null;
  const value = Number(text);
  return value >= -32768 && value <= 32767 ? value : null;
}

// The record's words as tokens [kind, key, x, y] (none*N: a none whose x is N); { why } for
// a word that is not a record's (a touch is a place on one screen, next and previous play a
// prepared record, comments have no place in a record).
export function parseWords(words) {
  const tokens = [];
  const list = words.split(/[ \t\r\n]+/).filter((word) => word !== '');
  for (let i = 0; i < list.length; ++i) {
    const word = list[i];
    if (word === 'touch' || word === 'lift') {
      return { why: reasons.touch };
    }
    if (word === 'move') {
      const x = coordinate(list[i + 1] || '');
      const y = coordinate(list[i + 2] || '');
      if (x === null || y === null) return { why: reasons.moveNumbers };
      tokens.push([Kind.Move, 0, x, y]);
      i += 2;
      continue;
    }
    const repeat = /^none\*([0-9]{1,8})$/.exec(word);
    if (repeat && Number(repeat[1]) >= 1 && Number(repeat[1]) <= kMaxRepeat) {
      tokens.push([Kind.None, 0, Number(repeat[1]), 0]);
      continue;
    }
    if (Object.hasOwn(namedWords, word)) {
      const [kind, key] = namedWords[word];
      tokens.push([kind, key, 0, 0]);
      continue;
    }
    const code = word.charCodeAt(0);
    if (word.length === 1 && code >= 0x21 && code <= 0x7e && word !== '#') {
      tokens.push([Kind.Key, code, 0, 0]);
      continue;
    }
    return { why: reasons.unknownToken([...word].slice(0, 20).join('')) };
  }
  return { tokens };
}

// A message "HEAD\nREST" of at most `most` bytes of UTF-8: { head, rest } (head '' when it
// has no line end) or { why }.
function splitMessage(bytes, most) {
  if (bytes.length > most) return { why: reasons.tooLarge(bytes.length, most) };
  let text;
  try {
    text = new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  } catch (error) {
    return { why: reasons.notUtf8 };
  }
  const end = text.indexOf('\n');
  if (end < 0) return { head: '', rest: text };
  return { head: text.slice(0, end), rest: text.slice(end + 1) };
}

// A board message "N\nWORDS": { number, tokens } or { why }.
export function decodeAction(bytes) {
  const message = splitMessage(bytes, kMaxActionBytes);
  if (message.why) return message;
  const number = message.head;
  if (!/^[0-9]{1,15}$/.test(number)) return { why: reasons.noNumber };
  if (Number(number) === 0) return { why: reasons.numberZero };
  const words = message.rest.split(/[ \t\r\n]+/).filter((word) => word !== '');
  if (words.length === 1 && words[0] === 'open') {
    return { number: Number(number), tokens: openTokens };
  }
  const alone = words.find((word) => aloneWords.includes(word));
  if (alone && words.length > 1) return { why: reasons.alone(alone) };
  const parsed = parseWords(message.rest);
  if (parsed.why) return parsed;
  if (parsed.tokens.length === 0) return { why: reasons.noWords };
  return { number: Number(number), tokens: parsed.tokens };
}

// Takes the board's messages in order: the next action goes to feed, one taken already
// (a redelivery after a lost link) is passed over silently, any other is refused with a
// note and changes nothing.
export class BoardReader {
  constructor(feed, note) {
    this.feed = feed;
    this.note = note;
    this.taken = 0;
  }

  take(bytes) {
    const action = decodeAction(bytes);
    if (action.why) {
      this.note(lines.refusedMessage + action.why);
      return;
    }
    if (action.number <= this.taken) return;
    if (action.number !== this.taken + 1) {
      this.note(lines.refusedMessage + reasons.gap(action.number, this.taken));
      return;
    }
    this.taken = action.number;
    this.feed(action.tokens);
  }
}

function faultLine(error) {
  const text = String((error && (error.message || error.code)) || error).toLowerCase();
  if (text.includes('authorization') || text.includes('authentication') ||
      text.includes('permissions')) {
    return lines.refused;
  }
  if (text.includes('stream not found') || text.includes('no stream') ||
      (error && error.code === 10059)) {
    return lines.noRoom;
  }
  return lines.unreachable;
}

// Follows the room of a join address: feed(tokens) for each action in order; line(text)
// for the link's state ('' clears it); fault(text) when following has ended and the page
// goes on alone; note(text) for a refused message. Gives { close } to stop.
export async function follow(address, { feed, line, fault: end, note }) {
  const reader = new BoardReader(feed, note);
  // Once following has ended its line stays: the link's coming and going no longer shows.
  let ended = false;
  const fault = (text) => {
    ended = true;
    end(text);
  };
  let connection;
  try {
    connection = await wsconnect({
      servers: address.ws, user: address.user, pass: address.password,
      name: 'zukei page', maxReconnectAttempts: -1, reconnectTimeWait: 1000,
    });
  } catch (error) {
    fault(faultLine(error));
    return { close() {} };
  }
  (async () => {
    for await (const status of connection.status()) {
      if (status.type === 'disconnect' && !ended) line(lines.lost);
      if (status.type === 'reconnect' && !ended) line(lines.back);
    }
  })().catch(() => {});
  try {
    const stream = jetstream(connection);
    const consumer = await stream.consumers.get(`ZUKEI_BOARD_${address.room}`);
    const messages = await consumer.consume();
    line('');
    (async () => {
      for await (const message of messages) reader.take(message.data);
      fault(lines.noRoom);
    })().catch((error) => fault(faultLine(error)));
  } catch (error) {
    fault(faultLine(error));
    await connection.close().catch(() => {});
    return { close() {} };
  }
  const subject = `zukei.room.${address.room}.handin`;
  return {
    close: () => connection.close().catch(() => {}),
    // 提出: the pupil's own board under their name; gives the line to show.
    async handIn(name, record) {
      const payload = new TextEncoder().encode(`${name}\n${record}`);
      if (payload.length > kMaxHandInBytes) {
        return lines.refusedHandIn + reasons.tooLarge(payload.length, kMaxHandInBytes);
      }
      try {
        await connection.request(subject, payload, { timeout: 5000 });
        return lines.handedIn;
      } catch (error) {
        return lines.notTaking;
      }
    },
  };
}

// A name a pupil typed, trimmed: 1 to 60 bytes of printable text, no backslash.
export function validHandInName(name) {
  const bytes = new TextEncoder().encode(name).length;
  return bytes >= 1 && bytes <= kMaxHandInNameBytes && name === name.trim() &&
    !/[\u0000-\u001f\u007f\\]/.test(name);
}

// A hand-in "NAME\nRECORD": { name, tokens } or { why }.
export function decodeHandIn(bytes) {
  const message = splitMessage(bytes, kMaxHandInBytes);
  if (message.why) return message;
  const name = message.head;
  if (!validHandInName(name)) return { why: reasons.badName };
  const parsed = parseWords(message.rest);
  if (parsed.why) return parsed;
  return { name, tokens: parsed.tokens };
}

// The teaching page's address: ws, user, password, pupil-password (see formatTeachAddress).
export function parseTeachFragment(hash) {
  const fields = fragmentFields(hash);
  if (!fields) return { error: reasons.brokenEscape };
  if (!/^wss?:\/\//.test(fields.ws || '')) {
    return { error: reasons.noBroker };
  }
  return {
    ws: fields.ws, user: fields.user || '', password: fields.password || '',
    pupilPassword: fields['pupil-password'] || '',
  };
}

// A room: 32 hexadecimal digits from the browser's secure random source.
export function newRoomId() {
  const bytes = crypto.getRandomValues(new Uint8Array(16));
  return [...bytes].map((byte) => byte.toString(16).padStart(2, '0')).join('');
}

// The pupils' join address of a room, as zukei-class join-address writes it.
export function joinAddress(page, room, ws, pupilPassword) {
  const encode = (text) => encodeURIComponent(text).replace(/%3A/gi, ':').replace(/%2F/gi, '/');
  return `${page}#room=${encode(room)}&ws=${encode(ws)}&user=pupil&password=${encode(pupilPassword)}`;
}

// The board's inputs (each a pass's words, as the page's console gives them) cut into
// actions as the native teacher cuts a record: an action ends after a key taken with the
// button up, or at the release that ends a pen stroke; undo, redo and open are actions
// alone; an action that would grow past a message's room is cut between two inputs. Moves
// and passes without a key after the last action go out once the board rests (restMs
// without input, the button up) as an action of their own, as the teaching window's do.
export const restMs = 120;

export class ActionCutter {
  constructor() {
    this.words = [];
    this.left = false;
  }

  // Gives the actions this input ends (none, one, or two when the action was full).
  take(input) {
    if (aloneWords.includes(input)) {
      const before = this.words.length > 0 ? [this.words.join(' ')] : [];
      this.words = [];
      if (input === 'open') this.left = false;
      return before.concat([input]);
    }
    const words = input.split(' ');
    let released = false;
    for (const word of words) {
      if (word === 'press') this.left = true;
      if (word === 'release') {
        this.left = false;
        released = true;
      }
    }
    const actions = [];
    const size = this.words.reduce((total, part) => total + part.length + 1, 0);
    if (this.words.length > 0 && size + input.length > kMaxActionWordsBytes) {
      actions.push(this.words.join(' '));
      this.words = [];
    }
    this.words.push(input);
    const key = words[words.length - 1];
    if (released || (key !== 'none' && !this.left)) {
      actions.push(this.words.join(' '));
      this.words = [];
    }
    return actions;
  }

  // Whether the words since the last action would go out at a rest: some, the button up.
  get resting() {
    return this.words.length > 0 && !this.left;
  }

  // The words since the last action as an action of their own (a board at rest); null
  // while there are none or the button is held.
  flush() {
    if (!this.resting) return null;
    const action = this.words.join(' ');
    this.words = [];
    return action;
  }
}

// The room's stream, as the native teacher opens it: file storage, nothing older than a
// day, 64 MiB at most, at most 1000 followers, actions sent again stored once.
function roomStream(room) {
  const nanosPerMs = 1000000;
  return {
    name: `ZUKEI_BOARD_${room}`, subjects: [`zukei.room.${room}.board`], storage: 'file',
    max_age: 24 * 3600 * 1000 * nanosPerMs, max_bytes: 64 * 1024 * 1024,
    max_msg_size: kMaxActionBytes + 64, max_consumers: 1000, discard: 'new', num_replicas: 1,
    duplicate_window: 10 * 60 * 1000 * nanosPerMs,
  };
}

// How long a teaching page waits before sending an action again, and for how long it
// sends one again that nothing on the broker takes.
const kRetryMs = 500;
const kNoRespondersMs = 30000;

// 配信: opens a new room on the broker of a teaching address and sends the board's actions
// to it in order, each with a de-duplication id (room and number). Gives { room, send(words) }
// or throws with the line to show.
export async function openRoom(address, line) {
  const room = newRoomId();
  let connection;
  try {
    connection = await wsconnect({
      servers: address.ws, user: address.user, pass: address.password,
      inboxPrefix: '_ZUKEI_TEACHER', name: 'zukei teaching page', maxReconnectAttempts: -1,
    });
  } catch (error) {
    throw new Error(faultLine(error));
  }
  try {
    await (await jetstreamManager(connection)).streams.add(roomStream(room));
  } catch (error) {
    await connection.close().catch(() => {});
    throw new Error(lines.notOpened + String((error && error.message) || error));
  }
  let number = 0;
  let sending = Promise.resolve();
  let failed = false;
  // Settles when the link comes back: an action sent while it was down goes again at once
  // (the broker's answer to what was sent meanwhile may never come).
  let reconnected = null;
  let whenReconnected = new Promise((resolve) => { reconnected = resolve; });
  // The link's coming and going, unless sending has stopped: that line stays.
  (async () => {
    for await (const status of connection.status()) {
      if (status.type === 'disconnect' && !failed) line(lines.lost);
      if (status.type === 'reconnect') {
        if (!failed) line(lines.back);
        reconnected();
        whenReconnected = new Promise((resolve) => { reconnected = resolve; });
      }
    }
  })().catch(() => {});
  const stream = jetstream(connection);
  const subject = `zukei.room.${room}.board`;
  const handIns = [];
  let onHandIn = null;
  // Hand-ins: each valid one is answered once, "taken"; any other is refused with a note.
  const requests = connection.subscribe(`zukei.room.${room}.handin`);
  (async () => {
    for await (const message of requests) {
      const handIn = decodeHandIn(message.data);
      if (handIn.why) {
        line(lines.refusedHandIn + handIn.why);
        continue;
      }
      message.respond(new TextEncoder().encode('taken'));
      handIns.push(handIn);
      if (onHandIn) onHandIn(handIn);
    }
  })().catch(() => {});
  return {
    room,
    // Sends one action after those before it. An action the broker did not answer (the
    // link is down or comes back) is sent again, with the same id, so it is stored once:
    // for as long as it takes, and up to kNoRespondersMs while nothing on the broker takes
    // the board (its stored streams starting again). Any other fault stops the sending with
    // its line.
    send(words) {
      const n = ++number;
      const payload = new TextEncoder().encode(`${n}\n${words}`);
      sending = sending.then(async () => {
        const started = Date.now();
        for (let again = false; !failed; again = true) {
          try {
            const published = stream.publish(subject, payload, { msgID: `${room}-${n}`, timeout: 10000 });
            published.catch(() => {});
            if (await Promise.race([published.then(() => true), whenReconnected.then(() => false)])) {
              if (again) line(lines.back);
              return;
            }
            continue;  // the link came back while the action was on its way: again
          } catch (error) {
            const name = error && error.name;
            const retry = !connection.isClosed() && (name === 'TimeoutError' ||
              (name === 'JetStreamNotEnabled' && Date.now() - started < kNoRespondersMs));
            if (!retry) {
              failed = true;
              line(lines.notSent + String((error && error.message) || error));
              return;
            }
            line(lines.lost);
            await new Promise((resolve) => setTimeout(resolve, kRetryMs));
          }
        }
      });
      return sending;
    },
    sent: () => number,
    flushed: () => sending,
    handIns,
    whenHandedIn(callback) { onHandIn = callback; },
  };
}

// A QR code of text drawn on a canvas, each module size x size device pixels with the
// standard quiet zone of four modules, black on white.
export function drawQrCode(canvas, text, size) {
  const code = qrcode(0, 'M');
  code.addData(text);
  code.make();
  const count = code.getModuleCount();
  const side = (count + 8) * size;
  canvas.width = side;
  canvas.height = side;
  const context = canvas.getContext('2d');
  context.fillStyle = '#fff';
  context.fillRect(0, 0, side, side);
  context.fillStyle = '#000';
  for (let row = 0; row < count; ++row) {
    for (let column = 0; column < count; ++column) {
      if (code.isDark(row, column)) context.fillRect((column + 4) * size, (row + 4) * size, size, size);
    }
  }
}

// The clients themselves too: the browser tests try, with a pupil's credentials, what the
// broker must refuse.
globalThis.ZukeiClass = {
  follow, parseJoinFragment, parseWords, decodeAction, BoardReader, lines, reasons,
  parseTeachFragment, openRoom, ActionCutter, restMs, joinAddress, drawQrCode, validHandInName,
  decodeHandIn,
  clients: { wsconnect, jetstream },
};
