// The page's class link: a pupil's page opened at a join address follows the teacher's
// board. The room's stream is read through a passing (ordered) consumer from its start, so
// a page that joins late or reloads catches up; every message is checked before the lesson
// sees it, and the page goes on alone on any fault, with one line on the picture saying
// why. Bundled with the broker's clients into class-link.js (esbuild), a plain file of site/.
import { wsconnect } from '@nats-io/nats-core';
import { jetstream } from '@nats-io/jetstream';

// What a message may be, as the native devices check it.
export const kMaxActionBytes = 64 * 1024;

// The lines a pupil sees, as the native devices print them.
export const lines = {
  unreachable: 'the class broker cannot be reached',
  refused: 'the class broker refused the credentials',
  noRoom: 'the class room does not exist (any more)',
  lost: 'the link to the class broker is lost; trying again',
  back: 'the link to the class broker is back',
  badAddress: 'the join address is not valid: ',
  refusedMessage: 'a board message was refused: ',
};

// ScriptToken::Kind's numbers, as zukei_follow_token takes them.
const Kind = { Key: 0, None: 1, Move: 2, Press: 3, Release: 4 };

const namedWords = {
  right: [Kind.Key, 0x1c], left: [Kind.Key, 0x1d], up: [Kind.Key, 0x1e],
  down: [Kind.Key, 0x1f], space: [Kind.Key, 0x20], hash: [Kind.Key, 0x23],
  none: [Kind.None, 0], press: [Kind.Press, 0], release: [Kind.Release, 0],
};

// The join address's fragment: room, ws, user, password, percent-encoded. The fragment is
// never sent to the web server, so the pupils' password stays out of its logs.
export function parseJoinFragment(hash) {
  const fields = {};
  for (const field of hash.replace(/^#/, '').split('&')) {
    const eq = field.indexOf('=');
    if (eq < 0) continue;
    try {
      fields[field.slice(0, eq)] = decodeURIComponent(field.slice(eq + 1));
    } catch (error) {
      return { error: 'a join address with a broken %-escape' };
    }
  }
  if (!/^[0-9a-f]{32}$/.test(fields.room || '')) {
    return { error: 'the join address names no valid room' };
  }
  if (!/^wss?:\/\//.test(fields.ws || '')) {
    return { error: 'the join address names no broker (ws:// or wss://)' };
  }
  return { room: fields.room, ws: fields.ws, user: fields.user || '', password: fields.password || '' };
}

function coordinate(text) {
  if (!/^-?[0-9]{1,5}$/.test(text)) return null;
  const value = Number(text);
  return value >= -32768 && value <= 32767 ? value : null;
}

// The record's words as tokens [kind, key, x, y]; { why } for a word that is not a
// record's (a touch is a place on one screen, comments have no place in a record).
export function parseWords(words) {
  const tokens = [];
  const list = words.split(/[ \t\r\n]+/).filter((word) => word !== '');
  for (let i = 0; i < list.length; ++i) {
    const word = list[i];
    if (word === 'touch' || word === 'lift') {
      return { why: 'a touch is a place on one screen, not a word of a record' };
    }
    if (word === 'move') {
      const x = coordinate(list[i + 1] || '');
      const y = coordinate(list[i + 2] || '');
      if (x === null || y === null) return { why: 'move without two whole numbers' };
      tokens.push([Kind.Move, 0, x, y]);
      i += 2;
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
    return { why: `unknown token "${[...word].slice(0, 20).join('')}"` };
  }
  return { tokens };
}

// A board message "N\nWORDS": { number, tokens } or { why }.
export function decodeAction(bytes) {
  if (bytes.length > kMaxActionBytes) {
    return { why: `an action of ${bytes.length} bytes, more than ${kMaxActionBytes}` };
  }
  let text;
  try {
    text = new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  } catch (error) {
    return { why: 'an action that is not UTF-8 text' };
  }
  const end = text.indexOf('\n');
  const number = end < 0 ? '' : text.slice(0, end);
  if (!/^[0-9]{1,15}$/.test(number)) return { why: 'an action without its number' };
  if (Number(number) === 0) return { why: 'an action numbered 0' };
  const parsed = parseWords(text.slice(end + 1));
  if (parsed.why) return parsed;
  if (parsed.tokens.length === 0) return { why: 'an action without words' };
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
      this.note(`${lines.refusedMessage}action ${action.number} after ${this.taken} (a gap)`);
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
export async function follow(address, { feed, line, fault, note }) {
  const reader = new BoardReader(feed, note);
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
      if (status.type === 'disconnect') line(lines.lost);
      if (status.type === 'reconnect') line(lines.back);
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
  return { close: () => connection.close().catch(() => {}) };
}

// The clients themselves too: the browser tests try, with a pupil's credentials, what the
// broker must refuse.
globalThis.ZukeiClass = {
  follow, parseJoinFragment, parseWords, decodeAction, BoardReader, lines,
  clients: { wsconnect, jetstream },
};
