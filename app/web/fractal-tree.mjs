// <fractal-tree>: the animated fractal tree as an element of any page.
//
//   <script type="module" src="fractal-tree.mjs"></script>
//   <fractal-tree></fractal-tree>
//
// Each element runs its own instance of the program on a canvas of its own.
// A click, a tap, or Space or Enter while it has the focus pauses the tree
// and resumes it; so does its `paused` attribute, which it reflects. A
// reader who asked for less motion gets a still tree, paused, until they
// resume it. An element taken out of the page ends its program, and one put
// back starts it again; one moved within the page goes on. Where the program
// cannot be fetched or compiled, the element fires an `error` event, shows
// its children (or a line of text) in the tree's place, and matches
// `:state(failed)`.
//
// Imported where there is no document, as a server renders a page, the
// module defines nothing and does nothing.

import createFractalTree from './fractal-tree.js';

const inPage = typeof HTMLElement !== 'undefined' && typeof customElements !== 'undefined';

// Where the program is: beside this module, unless the page says otherwise,
// as a bundler that copies fractal-tree.wasm elsewhere needs it to.
let programUrl = new URL('fractal-tree.wasm', import.meta.url);

// Names where fractal-tree.wasm is, before the first element starts.
export function setProgramUrl(url) {
  programUrl = new URL(url, typeof document !== 'undefined' ? document.baseURI : programUrl);
}

// The page's query for less motion, asked once it is needed.
let lessMotion;
function LessMotion() {
  lessMotion ??= matchMedia('(prefers-reduced-motion: reduce)');
  return lessMotion;
}

// A program that failed has told the page so once, by its element's event.
function Ignore() {}

// The program compiled once for every element of the page; fetched once
// the code that imported the module has run, so that its setProgramUrl is
// heeded by elements already in the page.
let compiled;
function compile() {
  compiled ??= Promise.resolve()
    .then(() => fetch(programUrl))
    .then((response) => {
      if (!response.ok) throw new Error(`${programUrl}: ${response.status} ${response.statusText}`);
      return response.arrayBuffer();
    })
    .then((bytes) => WebAssembly.compile(bytes));
  return compiled;
}

// The element's look, as a style sheet of its own: a page's Content Security
// Policy may forbid style elements, not these. The canvas takes no pointer of
// its own: a click or a tap is the element's.
const lookText = `
  :host { display: inline-block; cursor: pointer; }
  :host(:focus-visible) { outline: 3px solid Highlight; outline-offset: 2px; }
  canvas { display: block; width: 342px; height: 366px; background: #000; pointer-events: none; image-rendering: pixelated; }
  p { max-width: 342px; line-height: normal; }
  .fallback { display: none; }
  :host([data-failed]) canvas { display: none; }
  :host([data-failed]) .fallback { display: block; max-width: 342px; }
`;

const Base = inPage ? HTMLElement : class {};

export class FractalTreeElement extends Base {
  static observedAttributes = ['paused'];

  #program;
  #internals;

  constructor() {
    super();
    const root = this.attachShadow({ mode: 'open' });
    const look = new CSSStyleSheet();
    look.replaceSync(lookText);
    root.adoptedStyleSheets = [look];
    // The element's children are its fallback, shown only if the tree fails.
    const fallback = document.createElement('div');
    fallback.className = 'fallback';
    fallback.append(document.createElement('slot'));
    fallback.firstChild.textContent = 'The fractal tree could not be loaded.';
    root.append(document.createElement('canvas'), fallback);
    this.#internals = this.attachInternals?.();
    this.addEventListener('click', () => this.#toggle());
    this.addEventListener('keydown', (event) => {
      if (event.key !== ' ' && event.key !== 'Enter') return;
      event.preventDefault();
      this.#toggle();
    });
  }

  // Listened to only while the element is in the page, so that the page's
  // media query keeps no element taken out of it alive.
  #followMotion = () => {
    this.paused = LessMotion().matches;
  };

  get paused() {
    return this.hasAttribute('paused');
  }

  set paused(paused) {
    this.toggleAttribute('paused', Boolean(paused));
  }

  connectedCallback() {
    const lessMotion = LessMotion();
    if (!this.hasAttribute('tabindex')) this.tabIndex = 0;
    if (!this.hasAttribute('role')) this.setAttribute('role', 'button');
    if (!this.hasAttribute('aria-label')) this.setAttribute('aria-label', 'Pause the animated fractal tree');
    lessMotion.addEventListener('change', this.#followMotion);
    if (lessMotion.matches) this.paused = true;
    this.setAttribute('aria-pressed', String(this.paused));
    if (this.#program) {
      this.#tell();
    } else {
      this.#start();
    }
  }

  // Taken out of the page, the element pauses at once, and unless it is back
  // by the time the page's own work is done, as a moved element is, its
  // program ends.
  disconnectedCallback() {
    LessMotion().removeEventListener('change', this.#followMotion);
    const program = this.#program;
    program?.then((running) => running._fractal_tree_pause(1), Ignore);
    queueMicrotask(() => {
      if (this.isConnected || this.#program !== program) return;
      this.#program = undefined;
      program?.then((running) => running._fractal_tree_end(), Ignore);
    });
  }

  attributeChangedCallback() {
    this.setAttribute('aria-pressed', String(this.paused));
    if (this.#program && this.isConnected) this.#tell();
  }

  #toggle() {
    this.paused = !this.paused;
  }

  #tell() {
    this.#program.then((program) => program._fractal_tree_pause(this.paused && this.isConnected ? 1 : 0), Ignore);
  }

  // A program draws on a canvas of its own: the last one's pixels went to
  // that program for good.
  #start() {
    const canvas = document.createElement('canvas');
    this.shadowRoot.querySelector('canvas, p')?.replaceWith(canvas);
    const program = compile().then((module) =>
      createFractalTree({
        canvas,
        startPaused: this.paused,
        instantiateWasm: (imports, receive) => {
          WebAssembly.instantiate(module, imports).then((instance) => receive(instance));
          return {};
        },
      }),
    );
    program.catch((error) => {
      if (this.#program === program) this.#fail(error);
    });
    this.#program = program;
    // Whatever changed while the program was loading.
    this.#tell();
  }

  // The tree's place shows the fallback, and the page is told why.
  #fail(error) {
    this.setAttribute('data-failed', '');
    try {
      this.#internals?.states?.add('failed');
    } catch {
      // A browser without custom states has the attribute alone.
    }
    this.dispatchEvent(new ErrorEvent('error', { error, message: String(error?.message ?? error) }));
  }
}

// A page may load the module twice, through two copies of the package: the
// element is defined once.
if (inPage && !customElements.get('fractal-tree')) customElements.define('fractal-tree', FractalTreeElement);
