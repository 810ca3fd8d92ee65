// Shows a new version of the page in the preview without reloading it:
// while the page's head stays the same only the nodes of the body that
// differ are replaced, so the style sheets and pictures stay loaded, nothing
// flickers, the scroll position stays, and the engine lays out again only
// what changed. The place that changed is kept in view when it was in view
// before. Pages with scripts never come here twice: the window loads them
// afresh, so their scripts run as in any load.
// Called with the page's whole text; answers how it showed it ("patch" or
// "document") and how long parsing and patching took, in milliseconds.
(function (html) {
    const started = performance.now();
    const incoming = new DOMParser().parseFromString(html, 'text/html');
    const parsed = performance.now();
    const previousHead = window.__folvanePreviewHead;
    window.__folvanePreviewHead = incoming.head.innerHTML;
    const sameAttributes = (a, b) => {
        if (a.attributes.length !== b.attributes.length)
            return false;
        for (const attribute of a.attributes) {
            if (b.getAttributeNS(attribute.namespaceURI, attribute.localName) !== attribute.value)
                return false;
        }
        return true;
    };
    if (previousHead !== incoming.head.innerHTML || !document.body ||
        !sameAttributes(document.body, incoming.body)) {
        const x = window.scrollX, y = window.scrollY;
        document.open();
        document.write(html);
        document.close();
        const restore = () => window.scrollTo(x, y);
        restore();
        window.addEventListener('load', restore, { once: true });
        return { how: 'document', parse: parsed - started, apply: performance.now() - parsed, layout: 0 };
    }

    const inView = (node) => {
        const range = document.createRange();
        range.selectNodeContents(node);
        const box = range.getBoundingClientRect();
        return box.bottom >= 0 && box.top <= window.innerHeight;
    };

    // Changes only the characters that differ, so the engine shapes again
    // only those and keeps what it knows of the rest of the line's text.
    function replaceChangedText(node, text) {
        const old = node.data;
        let start = 0;
        while (start < old.length && start < text.length && old[start] === text[start])
            ++start;
        let endOld = old.length, endNew = text.length;
        while (endOld > start && endNew > start && old[endOld - 1] === text[endNew - 1]) {
            --endOld;
            --endNew;
        }
        node.replaceData(start, endOld - start, text.slice(start, endNew));
    }

    // Makes the children of `now` equal to those of `next`, which it takes
    // from: the equal runs at both ends stay, a single changed node of the
    // same kind is followed down, anything else in between is replaced.
    // Answers the changed node and whether the place was in view before.
    function patch(now, next) {
        const before = Array.from(now.childNodes);
        const after = Array.from(next.childNodes);
        let start = 0;
        while (start < before.length && start < after.length &&
               before[start].isEqualNode(after[start]))
            ++start;
        let endBefore = before.length, endAfter = after.length;
        while (endBefore > start && endAfter > start &&
               before[endBefore - 1].isEqualNode(after[endAfter - 1])) {
            --endBefore;
            --endAfter;
        }
        if (start === endBefore && start === endAfter)
            return null;
        const place = before[start] || before[start - 1] || now;
        if (endBefore - start === 1 && endAfter - start === 1) {
            const old = before[start], replacement = after[start];
            if (old.nodeType === Node.TEXT_NODE && replacement.nodeType === Node.TEXT_NODE) {
                const wasInView = inView(old);
                replaceChangedText(old, replacement.nodeValue);
                return { node: old, wasInView };
            }
            if (old.nodeType === Node.ELEMENT_NODE && old.nodeName === replacement.nodeName &&
                sameAttributes(old, replacement))
                return patch(old, replacement);
        }
        const wasInView = inView(place);
        const next_ = before[endBefore] || null;
        for (let i = start; i < endBefore; ++i)
            now.removeChild(before[i]);
        let first = null;
        for (let i = start; i < endAfter; ++i) {
            const node = document.adoptNode(after[i]);
            now.insertBefore(node, next_);
            first = first || node;
        }
        return { node: first || next_ || now, wasInView };
    }

    const changed = patch(document.body, incoming.body);
    // Lays the page out now rather than at the next frame, while the engine
    // waits for that frame anyway; the place that changed is looked for in
    // that layout.
    const patched = performance.now();
    void document.documentElement.offsetHeight;
    const laidOut = performance.now();
    if (changed && changed.wasInView) {
        const node = changed.node;
        const element = node.nodeType === Node.ELEMENT_NODE ? node : node.parentElement;
        if (element && !inView(node))
            element.scrollIntoView({ block: 'nearest' });
    }
    return {
        how: 'patch', parse: parsed - started, apply: patched - parsed + performance.now() - laidOut,
        layout: laidOut - patched
    };
})
