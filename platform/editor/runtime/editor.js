// Editing runtime of the rich-text editor. It is injected into every document
// the editor loads, in an isolated script world, and is the only script that
// runs there: the C++ side calls window.folvaneEditor and hears back through
// the web channel object "folvaneBridge".
(function () {
    'use strict';
    if (window.folvaneEditor)
        return;

    const CRLF = '\r\n';

    // Elements written on a line of their own and never wrapped in a paragraph.
    const BLOCK = new Set([
        'ADDRESS', 'ARTICLE', 'ASIDE', 'BLOCKQUOTE', 'CAPTION', 'CENTER', 'DD', 'DETAILS',
        'DIALOG', 'DIR', 'DIV', 'DL', 'DT', 'FIELDSET', 'FIGCAPTION', 'FIGURE', 'FOOTER',
        'FORM', 'H1', 'H2', 'H3', 'H4', 'H5', 'H6', 'HEADER', 'HGROUP', 'HR', 'LEGEND', 'LI',
        'LISTING', 'MAIN', 'MENU', 'NAV', 'OL', 'P', 'PLAINTEXT', 'PRE', 'SECTION', 'SUMMARY',
        'TABLE', 'TBODY', 'TD', 'TFOOT', 'TH', 'THEAD', 'TR', 'UL', 'XMP',
    ]);
    const VOID = new Set([
        'AREA', 'BASE', 'BR', 'COL', 'EMBED', 'HR', 'IMG', 'INPUT', 'KEYGEN', 'LINK', 'META',
        'PARAM', 'SOURCE', 'TRACK', 'WBR',
    ]);
    // Elements whose text is written as it stands, without entities.
    const RAW_TEXT = new Set(['SCRIPT', 'STYLE', 'XMP', 'IFRAME', 'NOEMBED', 'NOFRAMES', 'PLAINTEXT']);
    // Elements that show nothing in the body; alone they do not make a paragraph.
    const NEUTRAL = new Set(['SCRIPT', 'STYLE', 'LINK', 'META', 'TEMPLATE', 'BASE', 'TITLE']);
    // Inline wrappers that leave a paragraph empty when they hold nothing visible.
    const WRAPPER = new Set([
        'A', 'ABBR', 'B', 'BDI', 'BDO', 'BIG', 'CITE', 'CODE', 'DEL', 'DFN', 'EM', 'FONT', 'I',
        'INS', 'KBD', 'MARK', 'Q', 'S', 'SAMP', 'SMALL', 'SPAN', 'STRIKE', 'STRONG', 'SUB',
        'SUP', 'TT', 'U', 'VAR',
    ]);
    const PRESERVE_WHITESPACE = new Set(['PRE', 'LISTING', 'XMP', 'PLAINTEXT', 'TEXTAREA']);

    const HTML_SPACE = /^[ \t\n\r\f]*$/;
    const BLANK = /^[ \t\n\r\f\u00a0]*$/;

    const tagOf = (node) => node.tagName.toUpperCase();
    const isElement = (node) => node.nodeType === Node.ELEMENT_NODE;
    const isText = (node) => node.nodeType === Node.TEXT_NODE;
    const isBlock = (node) => isElement(node) && BLOCK.has(tagOf(node));

    // The generation number of the document, written into it by the C++ side.
    const marker = document.querySelector('meta[name="folvane-load"]');
    const generation = marker ? Number(marker.content) : -1;
    let loaded = false;

    // ---- web channel -----------------------------------------------------

    let bridge = null;
    // Changes made before the channel was up, reported once it is.
    const pendingChanges = { user: false, command: false };
    // True while a command of the C++ side edits the document: its changes
    // are reported as the command's, not as the user's.
    let commandRunning = false;

    function notifyChanged() {
        const kind = commandRunning ? 'command' : 'user'
        if (bridge)
            report(kind);
        else
            pendingChanges[kind] = true;
    }

    function report(kind) {
        if (kind === 'command')
            bridge.commandChanged();
        else
            bridge.userChanged();
    }

    // Runs an editing operation of the C++ side.
    function asCommand(operation) {
        commandRunning = true;
        try {
            return operation();
        } finally {
            commandRunning = false;
        }
    }

    let channelStarted = false;

    // True once the channel is on its way; false while its script is missing.
    function connectChannel() {
        if (channelStarted)
            return true;
        if (typeof QWebChannel !== 'function' || !window.qt || !qt.webChannelTransport)
            return false;
        channelStarted = true;
        new QWebChannel(qt.webChannelTransport, (channel) => {
            bridge = channel.objects.folvaneBridge || null;
            if (!bridge)
                return;
            for (const kind of ['user', 'command']) {
                if (pendingChanges[kind]) {
                    pendingChanges[kind] = false;
                    report(kind);
                }
            }
        });
        return true;
    }
    connectChannel();

    // ---- structure ---------------------------------------------------------

    // A whitespace-only text node between two block boundaries shows nothing.
    function isIgnorableSpace(node) {
        if (!isText(node) || !HTML_SPACE.test(node.data))
            return false;
        const parent = node.parentNode;
        if (parent && isElement(parent) && PRESERVE_WHITESPACE.has(tagOf(parent)))
            return false;
        const before = node.previousSibling;
        const after = node.nextSibling;
        return (!before || isBlock(before)) && (!after || isBlock(after));
    }

    // True when a run of inline nodes shows something and so needs a paragraph.
    function isSignificantRun(nodes) {
        return nodes.some((node) => {
            if (isText(node))
                return !HTML_SPACE.test(node.data);
            return isElement(node) && !NEUTRAL.has(tagOf(node));
        });
    }

    // Nothing visible inside: no text but spaces, at most the one line break the
    // engine keeps in an empty paragraph, and only inline wrappers around it.
    function isBlankNode(node, seen) {
        if (isText(node))
            return BLANK.test(node.data);
        if (!isElement(node))
            return true;
        const tag = tagOf(node);
        if (tag === 'BR')
            return ++seen.breaks <= 1;
        if (!WRAPPER.has(tag))
            return false;
        for (let child = node.firstChild; child; child = child.nextSibling) {
            if (!isBlankNode(child, seen))
                return false;
        }
        return true;
    }

    function isEmptyContent(nodes) {
        const seen = { breaks: 0 };
        return nodes.every((node) => isBlankNode(node, seen));
    }

    function hasEmptyContent(element) {
        const seen = { breaks: 0 };
        for (let child = element.firstChild; child; child = child.nextSibling) {
            if (!isBlankNode(child, seen))
                return false;
        }
        return true;
    }

    function hasBlockChild(element) {
        for (let child = element.firstChild; child; child = child.nextSibling) {
            if (isBlock(child))
                return true;
        }
        return false;
    }

    // Calls onRun for every run of consecutive inline children and onBlock for
    // every block child, in document order. onRun may move the run's nodes.
    function forEachRunAndBlock(container, onRun, onBlock) {
        let run = [];
        for (let child = container.firstChild, next; child; child = next) {
            next = child.nextSibling;
            if (isBlock(child)) {
                if (run.length)
                    onRun(run);
                run = [];
                onBlock(child);
            } else {
                run.push(child);
            }
        }
        if (run.length)
            onRun(run);
    }

    // The serialised form puts a line end before every block; inside an
    // element that also holds text (a list item with a nested list) that
    // line end would come back as text. It shows nothing before a block.
    function dropLineEndsBeforeBlocks(container) {
        for (const element of container.querySelectorAll('*')) {
            const before = element.previousSibling;
            if (!isBlock(element) || !before || !isText(before) || !/[\r\n]$/.test(before.data))
                continue;
            const parent = before.parentNode;
            if (parent === container || (isElement(parent) && PRESERVE_WHITESPACE.has(tagOf(parent))))
                continue;
            before.data = before.data.replace(/[ \t\r\n\f]+$/, '');
        }
    }

    // Text never sits directly in the body, and empty paragraphs hold the line
    // break the engine expects, so the caret can enter them.
    function normaliseBody(body) {
        dropLineEndsBeforeBlocks(body);
        forEachRunAndBlock(body, (run) => {
            if (!isSignificantRun(run))
                return;
            const paragraph = document.createElement('p');
            body.insertBefore(paragraph, run[0]);
            for (const node of run)
                paragraph.appendChild(node);
        }, () => {});
        for (const paragraph of body.querySelectorAll('p')) {
            if (hasEmptyContent(paragraph))
                paragraph.replaceChildren(document.createElement('br'));
        }
        if (!hasBlockChild(body))
            body.appendChild(emptyParagraph());
    }

    function emptyParagraph() {
        const paragraph = document.createElement('p');
        paragraph.appendChild(document.createElement('br'));
        return paragraph;
    }

    // ---- serialised form ---------------------------------------------------

    const TEXT_ENTITIES = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '\u00a0': '&nbsp;' };
    const ATTRIBUTE_ENTITIES = { '&': '&amp;', '"': '&quot;', '\u00a0': '&nbsp;' };
    const escapeText = (text) => text.replace(/[&<>\u00a0]/g, (c) => TEXT_ENTITIES[c]);
    const escapeAttribute = (text) => text.replace(/[&"\u00a0]/g, (c) => ATTRIBUTE_ENTITIES[c]);

    function startTag(element, tag) {
        let text = '<' + tag;
        const attributes = element.attributes;
        for (let i = 0; i < attributes.length; ++i) {
            const attribute = attributes[i];
            text += ' ' + attribute.name.toLowerCase() + '="' + escapeAttribute(attribute.value) + '"';
        }
        return text + '>';
    }

    // Collects the serialised text; lineBreaks puts CR LF before every block
    // element.
    class Writer {
        constructor(lineBreaks) {
            this.text = '';
            this.lineBreaks = lineBreaks;
        }

        node(node) {
            if (isText(node)) {
                const parent = node.parentNode;
                if (parent && isElement(parent) && RAW_TEXT.has(tagOf(parent)))
                    this.text += node.data;
                else if (!isIgnorableSpace(node))
                    this.text += escapeText(node.data);
            } else if (node.nodeType === Node.COMMENT_NODE) {
                this.text += '<!--' + node.data + '-->';
            } else if (isElement(node)) {
                this.element(node);
            }
        }

        element(element) {
            const tag = tagOf(element);
            if (this.lineBreaks && BLOCK.has(tag))
                this.text += CRLF;
            this.text += startTag(element, tag);
            if (VOID.has(tag))
                return;
            if (tag === 'P' && hasEmptyContent(element)) {
                this.text += '&nbsp;';
            } else {
                const parent = tag === 'TEMPLATE' ? element.content : element;
                for (let child = parent.firstChild; child; child = child.nextSibling)
                    this.node(child);
            }
            this.text += '</' + tag + '>';
        }

        // The body's content: blocks on lines of their own, every run of
        // inline content in a paragraph of its own.
        bodyContent(container) {
            forEachRunAndBlock(container, (run) => {
                if (!isSignificantRun(run)) {
                    for (const node of run)
                        if (!isText(node))
                            this.node(node);
                    return;
                }
                this.text += CRLF + '<P>';
                if (isEmptyContent(run))
                    this.text += '&nbsp;';
                else
                    for (const node of run)
                        this.node(node);
                this.text += '</P>';
            }, (block) => this.topLevelBlock(block));
        }

        // Most blocks of a document hold only text and inline formatting;
        // those are taken from the engine's own serialiser, which writes
        // the same escapes, and only their tag names are changed. Their text
        // is kept until something in them changes.
        topLevelBlock(block) {
            if (!this.lineBreaks) {
                this.element(block);
                return;
            }
            let text = inlineBlockTexts.get(block);
            if (text === undefined) {
                if (block.querySelector(NOT_INLINE) ||
                    (tagOf(block) === 'P' && hasEmptyContent(block))) {
                    this.element(block);
                    return;
                }
                text = fromEngineMarkup(block.outerHTML);
                inlineBlockTexts.set(block, text);
            }
            this.text += text;
        }
    }

    // The serialised text of the body's blocks of inline content, kept from
    // one serialisation to the next: a key changes one paragraph of
    // thousands. A change anywhere inside a block drops its text, and so
    // does putting a block into the body, as it may have changed while it
    // was out of the document, where no change is seen.
    const inlineBlockTexts = new WeakMap();
    function forgetBlockOf(node) {
        while (node && node.parentNode !== document.body)
            node = node.parentNode;
        if (node)
            inlineBlockTexts.delete(node);
    }
    function forgetChangedBlocks(records) {
        for (const record of records) {
            forgetBlockOf(record.target);
            for (const added of record.addedNodes)
                forgetBlockOf(added);
        }
    }
    const blockChanges = new MutationObserver(forgetChangedBlocks);
    blockChanges.observe(document, {
        subtree: true, childList: true, characterData: true, attributes: true,
    });

    // What the engine's serialiser writes differently, or what a tag pattern
    // cannot read: blocks (whitespace between them is dropped, empty
    // paragraphs get a space), raw text, templates and foreign content.
    const NOT_INLINE = Array.from(BLOCK).concat(Array.from(RAW_TEXT), ['template', 'svg', 'math'])
                           .join(',').toLowerCase();

    // The engine writes text with "<" escaped and every attribute value in
    // double quotes, so a "<" outside a value always starts a tag or a comment.
    const ENGINE_TAG = /<!--[\s\S]*?-->|<(\/?)([A-Za-z][^\s\/>]*)((?:\s+[^\s=\/>]+(?:="[^"]*")?)*)\s*>/g;

    function fromEngineMarkup(markup) {
        return markup.replace(ENGINE_TAG, (match, slash, name, attributes) => {
            if (name === undefined)
                return match;
            const tag = name.toUpperCase();
            const lead = !slash && BLOCK.has(tag) ? CRLF : '';
            return lead + '<' + slash + tag + attributes + '>';
        });
    }

    function serialiseDocument() {
        // Changes made since the observer last reported, in this same task.
        forgetChangedBlocks(blockChanges.takeRecords());
        const head = document.head;
        const title = head.querySelector('title');
        const writer = new Writer(true);
        writer.text = '<HTML><HEAD>' + CRLF + '<TITLE>' + escapeText(title ? title.text : '') + '</TITLE>';
        for (let child = head.firstChild; child; child = child.nextSibling) {
            if (child === title || isText(child))
                continue;
            writer.text += CRLF;
            writer.node(child);
        }
        writer.text += '</HEAD>' + CRLF + '<BODY>';
        writer.bodyContent(document.body);
        return writer.text + '</BODY></HTML>';
    }

    // ---- plain text --------------------------------------------------------

    // The text of inline content: collapsed spaces, <BR> as CR LF, and the
    // trailing line break the engine keeps at the end of a block dropped.
    function inlineText(nodes, preserve) {
        let text = '';
        const visit = (node, keep) => {
            if (isText(node)) {
                text += keep ? node.data.replace(/\r\n|\r|\n/g, CRLF) : node.data.replace(/[ \t\n\r\f]+/g, ' ');
                return;
            }
            if (!isElement(node))
                return;
            const tag = tagOf(node);
            if (tag === 'BR') {
                text += CRLF;
                return;
            }
            if (NEUTRAL.has(tag))
                return;
            const inner = keep || PRESERVE_WHITESPACE.has(tag);
            for (let child = node.firstChild; child; child = child.nextSibling)
                visit(child, inner);
        };
        for (const node of nodes)
            visit(node, preserve);
        if (text.endsWith(CRLF))
            text = text.slice(0, -CRLF.length);
        if (!preserve) {
            text = text.split(CRLF)
                       .map((line) => line.replace(/ {2,}/g, ' ').replace(/^ | $/g, ''))
                       .join(CRLF);
        }
        return text.replace(/\u00a0/g, ' ');
    }

    // Every block that holds no other block gives one paragraph of text; so
    // does every run of inline content beside blocks.
    function collectParagraphs(container, paragraphs, preserve) {
        forEachRunAndBlock(container, (run) => {
            if (isSignificantRun(run))
                paragraphs.push(inlineText(run, preserve));
        }, (block) => {
            const keep = preserve || PRESERVE_WHITESPACE.has(tagOf(block));
            if (hasBlockChild(block))
                collectParagraphs(block, paragraphs, keep);
            else if (tagOf(block) !== 'HR')
                paragraphs.push(inlineText(Array.from(block.childNodes), keep));
        });
    }

    function plainText(container, preserve) {
        const paragraphs = [];
        collectParagraphs(container, paragraphs, preserve);
        return paragraphs.join(CRLF);
    }

    // ---- selection ---------------------------------------------------------

    function currentRange() {
        const selection = getSelection();
        if (!selection.rangeCount || !document.body)
            return null;
        const range = selection.getRangeAt(0);
        const common = range.commonAncestorContainer;
        if (document.body.contains(common))
            return range;
        // A selection made on the whole document: keep its part in the body.
        if (!range.intersectsNode(document.body))
            return null;
        const inBody = document.createRange();
        inBody.selectNodeContents(document.body);
        return inBody;
    }

    function select(range) {
        const selection = getSelection();
        selection.removeAllRanges();
        selection.addRange(range);
    }

    function enclosingLink(node) {
        const element = isElement(node) ? node : node.parentElement;
        const link = element ? element.closest('a[href]') : null;
        return link && document.body.contains(link) ? link : null;
    }

    // A collapsed selection inside a link stands for the whole link.
    function expandToLink() {
        const range = currentRange();
        if (!range || !range.collapsed)
            return;
        const link = enclosingLink(range.startContainer);
        if (!link)
            return;
        const whole = document.createRange();
        whole.selectNodeContents(link);
        select(whole);
    }

    // Plain text and HTML of the selection, or null when nothing is selected.
    function selectionData() {
        const range = currentRange();
        if (!range || range.collapsed)
            return null;
        const common = range.commonAncestorContainer;
        const commonElement = isElement(common) ? common : common.parentElement;
        const preserve = !!(commonElement && commonElement.closest('pre, listing, xmp, plaintext, textarea'));
        const fragment = range.cloneContents();
        const writer = new Writer(false);
        for (let node = fragment.firstChild; node; node = node.nextSibling)
            writer.node(node);
        let html = writer.text;
        // Inline formatting around the whole selection goes with it.
        for (let element = commonElement; element && element !== document.body; element = element.parentElement) {
            if (isBlock(element))
                break;
            html = startTag(element, tagOf(element)) + html + '</' + tagOf(element) + '>';
        }
        return { text: plainText(fragment, preserve), html: html };
    }

    // ---- events ------------------------------------------------------------

    document.addEventListener('input', notifyChanged, true);

    function fillClipboard(event) {
        const data = selectionData();
        if (!data || !event.clipboardData)
            return false;
        event.preventDefault();
        event.clipboardData.setData('text/plain', data.text);
        event.clipboardData.setData('text/html', data.html);
        return true;
    }
    document.addEventListener('copy', fillClipboard, true);
    document.addEventListener('cut', (event) => {
        if (fillClipboard(event))
            document.execCommand('delete');
    }, true);

    function insertHtml(html) {
        return html ? document.execCommand('insertHTML', false, html) : false;
    }

    // Plain text typed in as the user would: a paragraph break at every
    // blank line (several count as one), a line break at a single one.
    function insertPlainText(plain) {
        const paragraphs = window.folvaneCleanPaste.paragraphs(plain);
        paragraphs.forEach((lines, index) => {
            if (index > 0)
                document.execCommand('insertParagraph');
            lines.forEach((line, number) => {
                if (number > 0)
                    document.execCommand('insertLineBreak');
                if (line)
                    document.execCommand('insertText', false, line);
            });
        });
        return paragraphs.length > 0;
    }

    // Pasted HTML keeps its structure only; the number of pictures left out.
    function pasteCleanHtml(html) {
        const cleaned = window.folvaneCleanPaste.html(html);
        insertHtml(cleaned.html);
        unnestParagraphs();
        return cleaned.pictures;
    }

    function reportDroppedPictures(count) {
        if (count > 0 && bridge)
            bridge.picturesDropped(count);
    }

    // The engine's paste as plain text (Ctrl+Shift+V) hands over the text
    // alone, as an ordinary paste of plain text does; the key tells them apart.
    let plainPasteKey = false;
    document.addEventListener('keydown', (event) => {
        plainPasteKey = event.ctrlKey && event.shiftKey && !event.altKey &&
                        (event.key === 'V' || event.key === 'v');
    }, true);

    // The user's own paste: HTML goes in cleaned, text pasted as plain text
    // as paragraphs and line breaks; plain text otherwise as the engine
    // pastes it. A picture alone is left out.
    document.addEventListener('paste', (event) => {
        const data = event.clipboardData;
        const plainKey = plainPasteKey;
        plainPasteKey = false;
        if (!data || !window.folvaneCleanPaste)
            return;
        const html = data.getData('text/html');
        const plain = data.getData('text/plain');
        if (plainKey) {
            event.preventDefault();
            insertPlainText(plain);
        } else if (html) {
            event.preventDefault();
            reportDroppedPictures(pasteCleanHtml(html));
        } else if (!plain && Array.from(data.types).some((type) => type.startsWith('image/') || type === 'Files')) {
            event.preventDefault();
            reportDroppedPictures(1);
        }
    }, true);

    // Keyboard focus on the page puts the caret into the document, at its
    // start unless the selection is there already.
    function placeCaret() {
        const body = document.body;
        if (!body.matches(':focus'))
            body.focus();
        const selection = getSelection();
        if (!selection.rangeCount || !body.contains(selection.anchorNode))
            selection.collapse(body, 0);
    }
    window.addEventListener('focus', () => {
        if (loaded)
            placeCaret();
    });

    // The caret at the end of the last line of a block: where a click below
    // the text puts it.
    function endOfBlock(block) {
        const content = document.createRange();
        content.selectNodeContents(block);
        const lines = content.getClientRects();
        if (lines.length) {
            const last = lines[lines.length - 1];
            const range = document.caretRangeFromPoint(Math.max(last.left, last.right - 1),
                                                       (last.top + last.bottom) / 2);
            if (range && block.contains(range.startContainer))
                return range;
        }
        content.collapse(false);
        return content;
    }

    // Where a click at x, y outside the body puts the caret: the nearest
    // place in the text beside it, or the end of the last paragraph below it.
    function caretNear(x, y) {
        const body = document.body;
        const box = body.getBoundingClientRect();
        if (y >= box.bottom - 1) {
            let last = body;
            while (last.lastElementChild && isBlock(last.lastElementChild))
                last = last.lastElementChild;
            return endOfBlock(last);
        }
        const inside = (value, low, high) => Math.min(Math.max(value, low + 1), high - 1);
        const range = document.caretRangeFromPoint(inside(x, box.left, box.right),
                                                   inside(y, box.top, box.bottom));
        return range && body.contains(range.startContainer) ? range : endOfBlock(body);
    }

    // The body is only as tall as its text, and the engine gives a click
    // beside or below it neither the caret nor the keyboard: the keys typed
    // next would be lost. Such a click puts the caret near it instead.
    document.addEventListener('mousedown', (event) => {
        const body = document.body;
        if (!loaded || !body || event.button !== 0 || body.contains(event.target))
            return;
        event.preventDefault();
        body.focus({ preventScroll: true });
        select(caretNear(event.clientX, event.clientY));
    }, true);

    // The blank document becomes editable before it gets its content, while
    // the settings cost nothing to apply.
    if (document.body) {
        document.body.contentEditable = 'true';
        document.body.spellcheck = false;
        document.execCommand('defaultParagraphSeparator', false, 'p');
        document.execCommand('styleWithCSS', false, false);
    }

    // The children of a parsed element, moved into a fragment of this document.
    function takeChildren(element) {
        const fragment = document.createDocumentFragment();
        if (element) {
            while (element.firstChild)
                fragment.appendChild(element.firstChild);
        }
        return fragment;
    }

    // ---- the interface of the C++ side -------------------------------------

    const SIMPLE_COMMANDS = new Set([
        'bold', 'italic', 'underline', 'justifyCenter', 'justifyLeft', 'justifyRight',
        'removeFormat', 'undo', 'redo', 'paste',
    ]);

    // The nearest element around the selection's start that matches.
    function aroundSelection(selector) {
        const range = currentRange();
        if (!range)
            return null;
        const node = range.startContainer;
        const element = isElement(node) ? node : node.parentElement;
        const found = element ? element.closest(selector) : null;
        return found && document.body.contains(found) ? found : null;
    }

    // What the engine's list commands leave behind: a list inside a
    // paragraph, a nested list beside its item instead of inside it, a line
    // break ending a block that has text before it.
    function tidyStructure() {
        // Text the engine leaves in the body when an item leaves its list.
        forEachRunAndBlock(document.body, (run) => {
            if (!isSignificantRun(run))
                return;
            const paragraph = document.createElement('p');
            document.body.insertBefore(paragraph, run[0]);
            for (const node of run)
                paragraph.appendChild(node);
        }, () => {});
        for (const list of document.body.querySelectorAll('ul, ol')) {
            const parent = list.parentElement;
            if (parent && tagOf(parent) === 'P' &&
                Array.from(parent.childNodes).every((n) => n === list || isBlankNode(n, { breaks: 0 })))
                parent.replaceWith(list);
            else if (parent && (tagOf(parent) === 'UL' || tagOf(parent) === 'OL') &&
                     list.previousElementSibling && tagOf(list.previousElementSibling) === 'LI')
                list.previousElementSibling.appendChild(list);
        }
        unnestParagraphs();
        for (const block of document.body.querySelectorAll('p, li, h1, h2, h3, h4, h5, h6, blockquote')) {
            let last = block.lastChild;
            while (last && isText(last) && !last.data)
                last = last.previousSibling;
            if (last && isElement(last) && tagOf(last) === 'BR' && last.previousSibling &&
                !(isElement(last.previousSibling) && tagOf(last.previousSibling) === 'BR') &&
                !isBlock(last.previousSibling))
                last.remove();
        }
    }

    // A paragraph that the engine left holding blocks (a list, a heading)
    // becomes those blocks, with its inline runs as paragraphs of their own.
    function unnestParagraphs() {
        const paragraphs = Array.from(document.body.querySelectorAll('p')).reverse();
        for (const paragraph of paragraphs) {
            if (!hasBlockChild(paragraph))
                continue;
            const pieces = document.createDocumentFragment();
            forEachRunAndBlock(paragraph, (run) => {
                if (isEmptyContent(run))
                    return;
                const part = document.createElement('p');
                for (const node of run)
                    part.appendChild(node);
                pieces.appendChild(part);
            }, (block) => pieces.appendChild(block));
            paragraph.replaceWith(pieces);
        }
    }

    function structureCommand(run) {
        const result = run();
        tidyStructure();
        return result;
    }

    // A heading of the given level, or a paragraph again when the selection
    // already is one.
    function toggleBlock(tag) {
        const current = aroundSelection('h1, h2, h3, h4, h5, h6, blockquote, p, li');
        const same = current && tagOf(current) === tag.toUpperCase();
        return document.execCommand('formatBlock', false, same ? 'p' : tag);
    }

    function runCommand(command, argument) {
        if (SIMPLE_COMMANDS.has(command))
            return document.execCommand(command);
        switch (command) {
        case 'unlink':
            expandToLink();
            return document.execCommand('unlink');
        case 'fontSize':
            return document.execCommand('fontSize', false, String(argument));
        case 'foreColor':
            return document.execCommand('foreColor', false, String(argument));
        case 'insertOrderedList':
        case 'insertUnorderedList':
            return structureCommand(() => document.execCommand(command));
        case 'heading':
            return toggleBlock('h' + Math.min(Math.max(Number(argument) || 1, 1), 3));
        case 'blockquote':
            return toggleBlock('blockquote');
        // Indenting nests list items; elsewhere the engine would indent with
        // a styled block quote, which the page does not want.
        case 'indent':
        case 'outdent':
            return aroundSelection('li') ? structureCommand(() => document.execCommand(command))
                                         : false;
        case 'selectAll': {
            const all = document.createRange();
            all.selectNodeContents(document.body);
            select(all);
            return true;
        }
        }
        return false;
    }

    window.folvaneEditor = {
        // Replaces the document by the given HTML. Answers with the
        // generation only when this document is not the one the caller loads.
        load(expected, html) {
            if (expected !== generation)
                return { generation: generation };
            if (!loaded) {
                const parsed = new DOMParser().parseFromString(html, 'text/html');
                const body = parsed.body && tagOf(parsed.body) === 'BODY' ? parsed.body : null;
                const content = takeChildren(body);
                normaliseBody(content);
                document.head.replaceChildren(takeChildren(parsed.head));
                document.body.replaceChildren(content);
                loaded = true;
                // Placing the caret lays the document out: at the next frame,
                // not while the caller waits. (Timers do not run here.)
                if (document.hasFocus())
                    requestAnimationFrame(placeCaret);
            }
            return { generation: generation, loaded: true, channel: connectChannel() };
        },

        documentHTML() {
            return serialiseDocument();
        },

        // Starts the web channel once its script is in the page.
        connectChannel() {
            return connectChannel();
        },

        exec(command, argument) {
            return asCommand(() => runCommand(command, argument));
        },

        // Pastes plain text as paragraphs and line breaks.
        pastePlain(text) {
            return asCommand(() => insertPlainText(text));
        },

        // Pastes HTML cleaned; answers with the number of pictures left out.
        pasteHtml(html) {
            return asCommand(() => pasteCleanHtml(html));
        },

        // The selection as plain text and HTML, or null when nothing is selected.
        copy() {
            return selectionData();
        },

        cut() {
            return asCommand(() => {
                const data = selectionData();
                if (data)
                    document.execCommand('delete');
                return data;
            });
        },

        // The address of the link at the selection, or "".
        linkAtSelection() {
            const range = currentRange();
            if (!range)
                return '';
            let link = enclosingLink(range.startContainer);
            if (!link) {
                link = Array.from(document.body.querySelectorAll('a[href]'))
                           .find((candidate) => range.intersectsNode(candidate)) || null;
            }
            return link ? link.getAttribute('href') : '';
        },

        // Links the selection; a collapsed selection gets the address as its
        // text, or changes the link it stands in.
        createLink(address) {
            if (!currentRange())
                return false;
            return asCommand(() => {
                expandToLink();
                return document.execCommand('createLink', false, address);
            });
        },

        find(text, matchCase, backwards) {
            if (!text)
                return false;
            return window.find(text, matchCase, backwards, true, false, false, false);
        },

        selectedText() {
            const range = currentRange();
            return range ? range.toString() : '';
        },
    };
})();
