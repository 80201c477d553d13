// The element <fractal-tree> and its module, for TypeScript.

/** An animated fractal tree; a click, a tap, Space or Enter pauses and resumes it. */
export declare class FractalTreeElement extends HTMLElement {
  /** Whether the tree holds still; reflects the `paused` attribute. */
  paused: boolean;
  addEventListener<K extends keyof FractalTreeElementEventMap>(
    type: K,
    listener: (this: FractalTreeElement, event: FractalTreeElementEventMap[K]) => unknown,
    options?: boolean | AddEventListenerOptions,
  ): void;
  addEventListener(
    type: string,
    listener: EventListenerOrEventListenerObject,
    options?: boolean | AddEventListenerOptions,
  ): void;
}

export interface FractalTreeElementEventMap extends HTMLElementEventMap {
  /** The program could not be fetched or compiled: the fallback shows instead. */
  error: ErrorEvent;
}

/**
 * Names where fractal-tree.wasm is, for a bundler that does not copy it
 * beside the module; before the first element starts.
 */
export declare function setProgramUrl(url: string | URL): void;

/** The element's attributes, as frameworks that render them take them. */
export interface FractalTreeAttributes {
  paused?: boolean;
  children?: unknown;
  [attribute: string]: unknown;
}

declare global {
  interface HTMLElementTagNameMap {
    'fractal-tree': FractalTreeElement;
  }
}
