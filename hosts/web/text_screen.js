// The PC's 80 x 25 text screen in an element: text goes on at the cursor, a line feed starts the
// next row, a carriage return goes back to column 0, and the screen scrolls past row 25.
'use strict';

self.ReliefTextScreen = class {
  constructor(element) {
    this.element = element;
    this.clear();
  }

  clear() {
    this.rows = [''];
    this.column = 0;
    this.show();
  }

  write(chars) {
    for (const c of chars) {
      if (c === '\n') { this.rows.push(''); this.column = 0; continue; }
      if (c === '\r') { this.column = 0; continue; }
      if (this.column === 80) { this.rows.push(''); this.column = 0; }
      const row = this.rows[this.rows.length - 1].padEnd(this.column);
      this.rows[this.rows.length - 1] = row.slice(0, this.column) + c + row.slice(this.column + 1);
      ++this.column;
    }
    if (this.rows.length > 25) this.rows.splice(0, this.rows.length - 25);
    this.show();
  }

  show() { this.element.textContent = this.rows.join('\n'); }
};
