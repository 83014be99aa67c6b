// The page's part in a class (docs/class.md): a pupil's page that follows the teacher's
// board, explores on its own and hands its board in (提出); a teaching page that sends its
// board to a room (配信), shows the join address as a QR code, lists the boards handed in
// and shows one full size (注目); and the page inside it that replays one. The broker's
// side is class-link.js, loaded only by such pages; the run calls in through the functions
// at the end (EM_JS in web/main.cpp and web/browser_page.cpp). Loaded before page.js.
'use strict';

var ZukeiClassPage = (function () {
  const keyInput = document.getElementById('keys');

  // A page opened at a join address (#room=...) follows the class board: class-link.js
  // feeds the teacher's actions here as tokens, which wait until the run is ready for them.
  // A page that replays a board handed in (#replay, inside the teaching page) follows it
  // too, fed by the teaching page rather than a broker.
  const replaying = location.hash === '#replay';
  const following = replaying || /(^#|&)room=/.test(location.hash);
  const classLine = document.getElementById('class-line');
  const exploreButton = document.getElementById('class-explore');
  let followReady = false;
  let followedTokens = [];
  const followStatus = { actions: 0, refused: 0, line: '', alone: false };

  function sendTokens(tokens) {
    for (const [kind, key, x, y] of tokens) Module._zukei_follow_token(kind, key, x, y);
  }

  function feed(tokens) {
    if (followStatus.alone) return;
    ++followStatus.actions;
    if (followStatus.refusedLine) showClassLine('');
    followStatus.refusedLine = false;
    if (followReady) {
      sendTokens(tokens);
      Zukei.wake();
    } else {
      followedTokens = followedTokens.concat(tokens);
    }
  }

  // The one line that cannot come from class-link.js: it failed to load.
  const notLoaded = '教室につなぐ部分を読み込めませんでした';

  // A line of class-link.js's table, or notLoaded while it is not there.
  function linkLine(name) {
    return typeof ZukeiClass === 'undefined' ? notLoaded : ZukeiClass.lines[name];
  }

  // The link's line; "is back" goes after a while, a refused message's note when the next
  // action comes.
  let lineTimer = null;
  function showClassLine(text) {
    clearTimeout(lineTimer);
    if (typeof ZukeiClass !== 'undefined' && text === ZukeiClass.lines.back) {
      lineTimer = setTimeout(showClassLine, 4000, '');
    }
    followStatus.line = text;
    classLine.textContent = text;
    classLine.hidden = text === '';
  }

  // Following has ended (no broker, wrong credentials, no room): the page goes on alone, on
  // the board as it stands.
  function leaveFollowing(text) {
    showClassLine(text);
    exploreButton.hidden = true;
    followStatus.alone = true;
    if (followReady) Module._zukei_follow_stop();
    else followedTokens = [];
  }

  // A page opened at a teaching address (#teach=...) keeps its board's record from the
  // start; 配信 opens a room, sends the record so far and then each action as it is taken,
  // and shows the room's join address as a QR code and as text.
  const teaching = !following && /(^#|&)teach=/.test(location.hash);
  const broadcastButton = document.getElementById('class-broadcast');
  const joinPanel = document.getElementById('class-join');
  const teachStatus = {
    inputs: 0, actions: 0, room: '', joinAddress: '', failed: false, handIns: 0, thumbnails: 0,
    spotlight: '',
  };
  const taughtInputs = [];
  let classRoom = null;
  let cutter = null;

  // A pupil's own record, for 提出: every input their lesson took, followed or their own,
  // and the record's commands among them, since the board last started again (open).
  const ownRecord = [];

  // Each input the lesson took, and each command of the record in its place among them:
  // undo, redo, step, and open followed by the passes of the board opened.
  function tookInput(words) {
    if (following) {
      if (words === 'open') ownRecord.length = 0;
      else ownRecord.push(words);
      return;
    }
    if (teachStatus.failed) return;
    if (words === '') {
      teachStatus.failed = true;
      showClassLine(linkLine('unrecordedKey'));
      return;
    }
    ++teachStatus.inputs;
    if (!classRoom) {
      // A room opened later starts from the board opened last.
      if (words === 'open') taughtInputs.length = 0;
      else taughtInputs.push(words);
      return;
    }
    sendActions(cutter.take(words));
    restAgain();
  }

  function sendActions(actions) {
    for (const action of actions) {
      ++teachStatus.actions;
      classRoom.send(action);
    }
  }

  // Passes after the last action (moves, a pass without a key, the first passes of a board
  // opened or played) go out once the board rests, so that a follower shows the teacher's
  // picture while it rests, not the one before. Each input starts the wait again; with
  // nothing left to send no timer runs, so an idle page sends nothing.
  let restTimer = null;
  let restWaiters = [];

  function restAgain() {
    clearTimeout(restTimer);
    restTimer = null;
    if (cutter.resting && !teachStatus.failed) {
      restTimer = setTimeout(rested, ZukeiClass.restMs);
    } else {
      for (const resolve of restWaiters.splice(0)) resolve();
    }
  }

  function rested() {
    restTimer = null;
    const action = teachStatus.failed ? null : cutter.flush();
    if (action !== null) sendActions([action]);
    for (const resolve of restWaiters.splice(0)) resolve();
  }

  // Resolves once the board has rested (its last passes cut off as an action, or none to
  // send) and every action has been sent.
  async function sent() {
    if (!classRoom) return;
    if (restTimer !== null) await new Promise((resolve) => restWaiters.push(resolve));
    await classRoom.flushed();
  }

  async function broadcast() {
    if (classRoom) {
      joinPanel.hidden = !joinPanel.hidden;
      return;
    }
    if (typeof ZukeiClass === 'undefined') {
      showClassLine(notLoaded);
      return;
    }
    const address = ZukeiClass.parseTeachFragment(location.hash);
    if (address.error) {
      showClassLine(ZukeiClass.lines.badTeachAddress + address.error);
      return;
    }
    broadcastButton.disabled = true;
    try {
      classRoom = await ZukeiClass.openRoom(address, showClassLine);
    } catch (error) {
      showClassLine(error.message);
      broadcastButton.disabled = false;
      return;
    }
    cutter = new ZukeiClass.ActionCutter();
    for (const words of taughtInputs.splice(0)) sendActions(cutter.take(words));
    restAgain();
    const page = location.href.split('#')[0];
    teachStatus.room = classRoom.room;
    teachStatus.joinAddress = ZukeiClass.joinAddress(page, classRoom.room, address.ws,
      address.pupilPassword);
    document.getElementById('class-join-address').textContent = teachStatus.joinAddress;
    // Modules of 8 device pixels at most, fitting the panel: readable from the back.
    const qr = document.getElementById('class-qr');
    ZukeiClass.drawQrCode(qr, teachStatus.joinAddress, 8);
    joinPanel.hidden = false;
    broadcastButton.disabled = false;
    broadcastButton.textContent = '参加用コード';
    showClassLine('');
    classRoom.whenHandedIn(showHandIn);
    for (const handIn of classRoom.handIns) showHandIn(handIn);
  }

  // The boards handed in, each with a small picture: its record replayed, one after
  // another, in a page of its own at the teacher's scale.
  const handInList = document.getElementById('class-hand-ins');
  const spotlight = document.getElementById('class-spotlight');
  let replays = 0;
  let thumbnails = Promise.resolve();

  // The pages that replay a board are made when first needed, not in the markup, where each
  // would cost every page's start a document of its own. The small pictures' page lies
  // after 注目's, out of sight.
  function replayFrame(id) {
    let frame = document.getElementById(id);
    if (frame) return frame;
    frame = document.createElement('iframe');
    frame.id = id;
    if (id === 'class-spotlight-frame') {
      frame.title = '注目';
      spotlight.prepend(frame);
    } else {
      frame.title = '';
      frame.tabIndex = -1;
      frame.setAttribute('aria-hidden', 'true');
      spotlight.after(frame);
    }
    return frame;
  }

  function replayIn(frame, tokens) {
    return new Promise(function (resolve) {
      frame.onload = function () {
        const inside = frame.contentWindow;
        inside.ZukeiClassPage.feed(tokens);
        const check = function () {
          if (inside.ZukeiClassPage.followedPending() === 0 && inside.Zukei.status.waiting) {
            resolve(inside);
          } else {
            setTimeout(check, 20);
          }
        };
        check();
      };
      const scale = Module._zukei_picture_scale();
      frame.src = 'index.html?scale=' + scale + '&replay=' + ++replays + '#replay';
    });
  }

  function showHandIn(handIn) {
    const item = document.createElement('li');
    const button = document.createElement('button');
    button.type = 'button';
    const picture = document.createElement('canvas');
    const name = document.createElement('span');
    name.textContent = handIn.name;
    button.append(picture, name);
    button.setAttribute('aria-label', handIn.name + ' を注目');
    button.addEventListener('click', function () { spotlightOn(handIn); });
    item.append(button);
    handInList.append(item);
    handInList.hidden = false;
    ++teachStatus.handIns;
    thumbnails = thumbnails.then(function () {
      return replayIn(replayFrame('class-thumbnail-frame'), handIn.tokens);
    }).then(function (inside) {
      const board = inside.document.getElementById('screen');
      picture.width = Math.round(board.width / 4);
      picture.height = Math.round(board.height / 4);
      picture.getContext('2d').drawImage(board, 0, 0, picture.width, picture.height);
      ++teachStatus.thumbnails;
    });
  }

  // 注目: one board handed in, full size over the teacher's own, until 自分の板書に戻る.
  async function spotlightOn(handIn) {
    const frame = replayFrame('class-spotlight-frame');
    spotlight.hidden = false;
    teachStatus.spotlight = '';
    await replayIn(frame, handIn.tokens);
    teachStatus.spotlight = handIn.name;
    frame.focus();
  }

  if (teaching) {
    broadcastButton.hidden = false;
    broadcastButton.addEventListener('click', function () { broadcast(); });
    document.getElementById('class-join-close').addEventListener('click', function () {
      joinPanel.hidden = true;
      keyInput.focus();
    });
    document.getElementById('class-spotlight-back').addEventListener('click', function () {
      spotlight.hidden = true;
      teachStatus.spotlight = '';
      keyInput.focus();
    });
  }

  // 提出: the pupil's own board, under the name they typed once.
  const handInButton = document.getElementById('class-hand-in');
  const nameDialog = document.getElementById('class-name');
  let classLink = null;

  async function handIn(name) {
    if (!classLink || !classLink.handIn) {
      showClassLine(linkLine('notTaking'));
      return;
    }
    showClassLine(await classLink.handIn(name, ownRecord.join(' ')));
  }

  if (following && !replaying) {
    handInButton.hidden = false;
    handInButton.addEventListener('click', function () {
      const name = sessionStorage.getItem('zukei-name');
      if (name) {
        handIn(name);
        return;
      }
      nameDialog.returnValue = '';
      nameDialog.showModal();
    });
    nameDialog.addEventListener('close', function () {
      const name = document.getElementById('class-name-input').value.trim();
      if (nameDialog.returnValue !== 'ok') return;
      if (typeof ZukeiClass === 'undefined' || !ZukeiClass.validHandInName(name)) {
        showClassLine(linkLine('badName'));
        return;
      }
      sessionStorage.setItem('zukei-name', name);
      handIn(name);
    });
  }

  function noteRefused(text) {
    ++followStatus.refused;
    console.warn(text);
    showClassLine(text);
    followStatus.refusedLine = true;
  }

  // 自分で試す: the pupil's own input on the board as it stands; 先生の板書に戻る: the page
  // opens again at its join address and follows from the start.
  if (following && !replaying) {
    exploreButton.hidden = false;
    exploreButton.addEventListener('click', function () {
      if (exploreButton.dataset.exploring) {
        location.reload();
        return;
      }
      exploreButton.dataset.exploring = '1';
      exploreButton.textContent = '先生の板書に戻る';
      if (followReady) Module._zukei_follow_stop();
      keyInput.focus();
    });
  }

  // The class board, when the page was opened at a join address.
  function followClassBoard() {
    const address = ZukeiClass.parseJoinFragment(location.hash);
    if (address.error) {
      leaveFollowing(ZukeiClass.lines.badAddress + address.error);
      return;
    }
    ZukeiClass.follow(address, {
      feed: feed, line: showClassLine, fault: leaveFollowing, note: noteRefused,
    }).then(function (link) { classLink = link; },
      function (error) { leaveFollowing(String(error)); });
  }

  return {
    following: following,
    teaching: teaching,
    teachStatus: teachStatus,
    tookInput: tookInput,
    // Resolves when every action taken so far has been sent, the passes since the last
    // key too once the board rests.
    sent: sent,
    followStatus: followStatus,
    // The board's tokens [kind, key, x, y] for the run (a replay of a board handed in).
    feed: feed,
    // Called by the run once it follows: the tokens that came before it go in.
    followReady: function () {
      followReady = true;
      if (followStatus.alone) {
        Module._zukei_follow_stop();
        return;
      }
      sendTokens(followedTokens);
      followedTokens = [];
    },
    followedPending: function () { return followReady ? Module._zukei_follow_pending() : -1; },
    // Whether the page needs class-link.js, and what to do once it has loaded (or not).
    needsLink: (following && !replaying) || teaching,
    linkLoaded: function () { if (following) followClassBoard(); },
    linkFailed: function () {
      if (following) leaveFollowing(notLoaded);
      else showClassLine(notLoaded);
    },
  };
})();
