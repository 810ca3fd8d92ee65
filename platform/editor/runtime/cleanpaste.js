// Cleaning of pasted content, loaded into the editor's script world before
// the editing runtime. What word processors, spreadsheets and web pages put
// on the clipboard carries their fonts, colours, classes, scripts and
// conditional comments; the article keeps only its structure: paragraphs,
// line breaks, bold, italic, underline, links, lists, headings, quotes,
// preformatted text and simple tables.
(function () {
    'use strict';
    if (window.folvaneCleanPaste)
        return;

    // Elements kept, by the name they are written with.
    const KEEP = {
        P: 'p', BR: 'br', B: 'b', STRONG: 'b', I: 'i', EM: 'i', U: 'u', INS: 'u', A: 'a',
        UL: 'ul', OL: 'ol', LI: 'li', H1: 'h1', H2: 'h2', H3: 'h3', H4: 'h4', H5: 'h5',
        H6: 'h6', BLOCKQUOTE: 'blockquote', PRE: 'pre', TABLE: 'table', CAPTION: 'caption',
        THEAD: 'thead', TBODY: 'tbody', TFOOT: 'tfoot', TR: 'tr', TD: 'td', TH: 'th',
    };
    // Elements dropped with everything inside them.
    const DROP = new Set([
        'SCRIPT', 'STYLE', 'TITLE', 'META', 'LINK', 'BASE', 'HEAD', 'NOSCRIPT', 'TEMPLATE',
        'IFRAME', 'FRAME', 'OBJECT', 'EMBED', 'APPLET', 'SVG', 'MATH', 'CANVAS', 'AUDIO',
        'VIDEO', 'COL', 'COLGROUP', 'FORM', 'INPUT', 'BUTTON', 'SELECT', 'TEXTAREA', 'XML',
    ]);
    // Pictures: dropped and counted, as they point at someone else's server
    // or hold the picture in the address.
    const PICTURE = new Set(['IMG', 'PICTURE', 'IMAGE']);
    // Containers whose inline content makes a paragraph of its own.
    const LINE_CONTAINER = new Set(['DIV', 'SECTION', 'ARTICLE', 'HEADER', 'FOOTER', 'MAIN',
                                    'ASIDE', 'NAV', 'CENTER', 'ADDRESS', 'FIGURE', 'DT', 'DD']);
    const BLOCK_RESULT = new Set(['p', 'ul', 'ol', 'li', 'h1', 'h2', 'h3', 'h4', 'h5', 'h6',
                                  'blockquote', 'pre', 'table', 'caption', 'thead', 'tbody',
                                  'tfoot', 'tr', 'td', 'th']);
    const SAFE_LINK = /^(?:https?:|mailto:|ftp:|#|[^:]*$)/i;

    const isElement = (node) => node.nodeType === Node.ELEMENT_NODE;
    const isText = (node) => node.nodeType === Node.TEXT_NODE;

    // Bold, italic and underline that a page writes as styles of a span.
    function styledWrappers(element) {
        const style = element.style;
        const wrappers = [];
        if (!style)
            return wrappers;
        const weight = style.fontWeight;
        if (weight === 'bold' || weight === 'bolder' || Number(weight) >= 600)
            wrappers.push('b');
        if (style.fontStyle === 'italic' || style.fontStyle === 'oblique')
            wrappers.push('i');
        if (/underline/.test(style.textDecoration || style.textDecorationLine || ''))
            wrappers.push('u');
        return wrappers;
    }

    // A line break in the source text of the HTML is a space, except between
    // two Japanese characters, where a browser would show a space the writer
    // never meant.
    const WIDE = /[\u2e80-\u9fff\uf900-\ufaff\uff00-\uffef]/;
    function collapseSpace(text) {
        return text.replace(/[ \t\f]*[\r\n][ \t\r\n\f]*/g, (match, offset, whole) => {
            const before = whole.charAt(offset - 1);
            const after = whole.charAt(offset + match.length);
            return WIDE.test(before) && WIDE.test(after) ? '' : ' ';
        });
    }

    class Cleaner {
        constructor(target) {
            this.target = target;
            this.pictures = 0;
        }

        // Appends the cleaned copies of the children of `from` to `to`.
        children(from, to, preformatted) {
            for (let child = from.firstChild; child; child = child.nextSibling)
                this.node(child, to, preformatted);
        }

        node(node, to, preformatted) {
            if (isText(node)) {
                const text = preformatted ? node.data : collapseSpace(node.data);
                if (text)
                    to.appendChild(this.target.createTextNode(text));
                return;
            }
            if (!isElement(node))
                return; // comments, conditional comments, processing instructions
            const tag = node.tagName.toUpperCase();
            if (PICTURE.has(tag)) {
                ++this.pictures;
                return;
            }
            if (DROP.has(tag) || tag.includes(':'))
                return; // also the o:p, v:shape and w:* of word processors
            if (node.style && node.style.display === 'none')
                return;
            const kept = KEEP[tag];
            if (!kept) {
                if (LINE_CONTAINER.has(tag)) {
                    const paragraph = this.target.createElement('p');
                    this.children(node, paragraph, preformatted);
                    to.appendChild(paragraph);
                } else {
                    this.children(node, this.wrapStyled(node, to), preformatted);
                }
                return;
            }
            // A paragraph inside a list item or a cell is its text: the
            // item or cell already is a block of its own.
            if (kept === 'p' && isElement(to) && /^(?:LI|TD|TH)$/.test(to.tagName)) {
                if (to.firstChild)
                    to.appendChild(this.target.createElement('br'));
                this.children(node, this.wrapStyled(node, to), preformatted);
                return;
            }
            const copy = this.target.createElement(kept);
            if (kept === 'a') {
                const href = (node.getAttribute('href') || '').trim();
                if (!href || !SAFE_LINK.test(href)) {
                    this.children(node, to, preformatted);
                    return;
                }
                copy.setAttribute('href', href);
            } else if (kept === 'td' || kept === 'th') {
                for (const name of ['colspan', 'rowspan']) {
                    const value = node.getAttribute(name);
                    if (value && /^[0-9]+$/.test(value) && value !== '1')
                        copy.setAttribute(name, value);
                }
            }
            this.children(node, this.wrapStyled(node, copy, kept), preformatted || kept === 'pre');
            to.appendChild(copy);
        }

        // Where the content of a styled element goes: inside the bold,
        // italic and underline its style stands for.
        wrapStyled(element, to, kept) {
            let inner = to;
            for (const name of styledWrappers(element)) {
                if (name === kept)
                    continue;
                const wrapper = this.target.createElement(name);
                inner.appendChild(wrapper);
                inner = wrapper;
            }
            return inner;
        }
    }

    function isBlank(node) {
        if (isText(node))
            return /^[ \t\r\n\f\u00a0]*$/.test(node.data);
        return isElement(node) && node.tagName === 'BR';
    }

    const INLINE_RESULT = new Set(['b', 'i', 'u', 'a']);

    // Inline wrappers and paragraphs left with nothing visible go; so do the
    // spaces between blocks, which show nothing.
    function tidy(container) {
        for (let child = container.firstChild, next; child; child = next) {
            next = child.nextSibling;
            if (!isElement(child))
                continue;
            tidy(child);
            const name = child.tagName.toLowerCase();
            if (INLINE_RESULT.has(name) && !child.textContent.trim() && !child.querySelector('br'))
                child.replaceWith(...child.childNodes);
            else if (name === 'p' && Array.from(child.childNodes).every(isBlank))
                child.remove();
        }
        if (isElement(container) && container.tagName === 'PRE')
            return;
        // Spaces at the start and the end of a block show nothing.
        if (isElement(container) && BLOCK_RESULT.has(container.tagName.toLowerCase())) {
            const first = container.firstChild;
            if (first && isText(first))
                first.data = first.data.replace(/^[ \t\r\n\f]+/, '');
            const last = container.lastChild;
            if (last && isText(last))
                last.data = last.data.replace(/[ \t\r\n\f]+$/, '');
        }
        const blockEdge = (node) => !node || (isElement(node) &&
                                               BLOCK_RESULT.has(node.tagName.toLowerCase()));
        for (let child = container.firstChild, next; child; child = next) {
            next = child.nextSibling;
            // Nor do spaces that start a line.
            if (isText(child) && child.previousSibling && isElement(child.previousSibling) &&
                child.previousSibling.tagName === 'BR')
                child.data = child.data.replace(/^[ \t\r\n\f]+/, '');
            if (isText(child) && /^[ \t\r\n\f]*$/.test(child.data) &&
                blockEdge(child.previousSibling) && blockEdge(child.nextSibling))
                child.remove();
        }
    }

    window.folvaneCleanPaste = {
        // The pasted HTML cleaned, and how many pictures it lost.
        html(markup) {
            const parsed = new DOMParser().parseFromString(markup, 'text/html');
            const holder = document.createElement('div');
            const cleaner = new Cleaner(document);
            if (parsed.body)
                cleaner.children(parsed.body, holder, false);
            tidy(holder);
            return { html: holder.innerHTML, pictures: cleaner.pictures };
        },

        // The paragraphs of plain text, each a list of its lines: a blank
        // line (or several) ends a paragraph, blank lines at the start and
        // the end go.
        paragraphs(plain) {
            return plain.replace(/\r\n?/g, '\n')
                        .split(/\n[ \t\u3000]*(?:\n[ \t\u3000]*)+/)
                        .map((block) => block.replace(/^\n+|\n+$/g, ''))
                        .filter((block) => block.length > 0)
                        .map((block) => block.split('\n'));
        },
    };
})();
