// The page from a small phone to a 4K screen: never wider than the window, its text at 14 px
// or more, the controls all in sight, the picture at 4:3 and as large as the window leaves room
// for, the help in sight on a 1366 x 768 laptop; fullscreen from its button and by a
// double-click; light and dark colours as the system asks.
'use strict';

const kWindows = [[320, 568], [390, 844], [768, 1024], [1366, 768], [1920, 1080], [3840, 2160]];

// Measured in the page: its widths, the box, the smallest text and where the controls end.
function layout() {
  const box = document.getElementById('box').getBoundingClientRect();
  const main = document.querySelector('main');
  const mainStyle = getComputedStyle(main);
  const room = main.clientWidth - parseFloat(mainStyle.paddingLeft) - parseFloat(mainStyle.paddingRight);
  let smallestText = Infinity, widestRight = 0;
  for (const element of document.querySelectorAll('nav a, button, label, input, #status, #help')) {
    if (element.offsetParent === null) continue;
    smallestText = Math.min(smallestText, parseFloat(getComputedStyle(element).fontSize));
    widestRight = Math.max(widestRight, element.getBoundingClientRect().right);
  }
  return {
    scrollWidth: document.documentElement.scrollWidth, width: innerWidth, height: innerHeight,
    boxWidth: box.width, boxHeight: box.height, room, smallestText, widestRight,
    scrollHeight: document.documentElement.scrollHeight,
    helpBottom: document.getElementById('help').getBoundingClientRect().bottom,
  };
}

module.exports = async function layoutChecks(t) {
  const { check, expect, open } = t;

  await check('from 320 px to 4K: no sideways scroll, text of 14 px or more, the picture 4:3 and as large as fits', async () => {
    const page = await open('program=two');
    await t.waitFrames(page, 5);
    for (const [width, height] of kWindows) {
      await page.setViewport(width, height);
      await page.waitFor((w) => innerWidth === w, width, 5000);
      await new Promise((resolve) => setTimeout(resolve, 100));
      const at = width + ' x ' + height + ': ';
      const m = await page.evaluate(layout);
      expect(m.scrollWidth <= m.width, at + 'the page is ' + m.scrollWidth + ' px wide');
      expect(m.widestRight <= m.width, at + 'a control ends at ' + m.widestRight + ' px');
      expect(m.smallestText >= 14, at + 'text of ' + m.smallestText + ' px');
      expect(Math.abs(m.boxWidth / m.boxHeight - 4 / 3) < 0.01, at + 'the picture is ' + m.boxWidth + ' x ' + m.boxHeight);
      // As large as fits: as wide as the page, or else the whole page in the window.
      const asWideAsThePage = m.boxWidth >= m.room - 1;
      expect(asWideAsThePage || m.scrollHeight <= m.height, at + 'a picture of ' + m.boxWidth.toFixed(0) +
             ' px in ' + m.room + ' px and a page ' + m.scrollHeight + ' px high');
      expect(asWideAsThePage || m.boxHeight >= 0.6 * m.height, at + 'a picture ' + m.boxHeight.toFixed(0) + ' px high');
      if (width === 1366) expect(m.helpBottom <= m.height, at + 'the help ends at ' + m.helpBottom.toFixed(0) + ' px');
    }
    await page.close();
  });

  await check('fullscreen from the button and by a double-click on the picture, the picture 4:3 in it', async () => {
    const page = await open('program=one');
    await t.waitFrames(page, 5);
    await page.click('#fullscreen');
    await page.waitFor(() => document.fullscreenElement === document.getElementById('box'), null, 5000);
    const picture = await page.evaluate(() => {
      const r = document.getElementById('picture').getBoundingClientRect();
      return { width: r.width, height: r.height, windowWidth: innerWidth, windowHeight: innerHeight };
    });
    expect(Math.abs(picture.width / picture.height - 4 / 3) < 0.01, 'the picture in fullscreen is ' + JSON.stringify(picture));
    expect(picture.width >= picture.windowWidth - 1 || picture.height >= picture.windowHeight - 1,
           'the picture does not fill the screen: ' + JSON.stringify(picture));
    await page.click('#box', 2);
    await page.waitFor(() => document.fullscreenElement === null, null, 5000);
    await page.click('#box', 2);
    await page.waitFor(() => document.fullscreenElement !== null, null, 5000);
    expect(await page.evaluate(() => document.activeElement.id) === 'box', 'the screen lost the focus in fullscreen');
    await page.close();
  });

  if (t.browserName === 'chromium') {
    // Firefox ESR's WebDriver BiDi has no way yet to ask for a colour scheme.
    await check('light and dark colours as the system asks', async () => {
      const page = await open('program=one');
      const background = () => page.evaluate(() => {
        const [r, g, b] = getComputedStyle(document.body).backgroundColor.match(/[0-9]+/g).map(Number);
        return (0.2126 * r + 0.7152 * g + 0.0722 * b) / 255;
      });
      await page.emulateColourScheme('dark');
      const dark = await background();
      await page.emulateColourScheme('light');
      const light = await background();
      expect(dark < 0.2 && light > 0.8, 'luminance dark ' + dark.toFixed(2) + ', light ' + light.toFixed(2));
      await page.close();
    });
  }
};
