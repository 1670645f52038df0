// The page's layout: the box that holds the picture sized to the window, the text screen's
// letters to the picture, and the view drawn from the 320 x 200 screen canvas.
// self.ReliefPageLayout({ box, picture, view, screen, textBlock }) gives relayout() and
// drawSoon(); the layout follows the window's size and fullscreen by itself.
'use strict';

self.ReliefPageLayout = function ({ box, picture, view, screen, textBlock }) {
  const viewContext = view.getContext('2d');

  // The view: the 320 x 200 screen drawn at a whole multiple without smoothing, which the
  // browser then smooths to the box's size.
  let viewDirty = false;
  function drawView() {
    viewDirty = false;
    const ratio = window.devicePixelRatio || 1;
    const wanted = Math.max(picture.clientWidth * ratio / 320, picture.clientHeight * ratio / 200);
    const scale = Math.min(8, Math.max(1, Math.ceil(wanted)));
    if (view.width !== 320 * scale) { view.width = 320 * scale; view.height = 200 * scale; }
    viewContext.imageSmoothingEnabled = false;
    viewContext.drawImage(screen, 0, 0, view.width, view.height);
  }

  // The box is as wide as the page when the window stands upright (a phone: the help is a
  // scroll away); in a wide window it is as large as the height left by everything else allows,
  // so that the controls and the help stay in sight.
  function fitBox() {
    const main = box.parentElement;
    const style = getComputedStyle(main);
    const width = main.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
    if (window.innerWidth <= window.innerHeight) {
      box.style.setProperty('--box-width', width + 'px');
      return;
    }
    let rest = parseFloat(style.paddingTop) + parseFloat(style.paddingBottom);
    for (const element of document.body.children) {
      if (element !== main && element.tagName !== 'SCRIPT') rest += element.offsetHeight;
    }
    const gap = parseFloat(style.rowGap) || 0;
    let help = 0;
    for (const element of main.children) {
      if (element === box || element.hidden || getComputedStyle(element).display === 'none') continue;
      if (element.classList.contains('help')) help += element.offsetHeight + gap;
      else rest += element.offsetHeight + gap;
    }
    // The help stays in sight too, unless that would cost the picture more than a fifth.
    const withoutHelp = (window.innerHeight - rest) * 4 / 3;
    const withHelp = (window.innerHeight - rest - help) * 4 / 3;
    const fitting = Math.floor(withHelp >= 0.8 * withoutHelp ? withHelp : withoutHelp);
    box.style.setProperty('--box-width', Math.min(width, Math.max(fitting, 240)) + 'px');
  }

  function fitText() {
    const h = picture.clientHeight;
    textBlock.style.lineHeight = (h / 25) + 'px';
    textBlock.style.fontSize = Math.min(h / 25, picture.clientWidth / 48) + 'px';
  }

  function relayout() {
    fitBox();
    fitText();
    drawView();
  }
  window.addEventListener('resize', relayout);
  document.addEventListener('fullscreenchange', relayout);

  // The view again at the next animation frame, once however many frames come before it.
  function drawSoon() {
    if (!viewDirty) { viewDirty = true; requestAnimationFrame(drawView); }
  }
  return { relayout, drawSoon };
};
