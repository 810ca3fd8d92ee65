// Shows a new version of the page in the preview without reloading it:
// while the page's head stays the same only the body is replaced, so the
// style sheets stay loaded, nothing flickers and the scroll position stays.
// The place that changed is kept in view when it was in view before.
// Called with the page's whole text; answers "body" or "document".
(function (html) {
    const incoming = new DOMParser().parseFromString(html, 'text/html');
    const previousHead = window.__folvanePreviewHead;
    window.__folvanePreviewHead = incoming.head.innerHTML;
    const x = window.scrollX, y = window.scrollY;

    if (previousHead !== incoming.head.innerHTML || !document.body) {
        document.open();
        document.write(html);
        document.close();
        const restore = () => window.scrollTo(x, y);
        restore();
        window.addEventListener('load', restore, { once: true });
        return 'document';
    }

    const textNodes = (root) => {
        const nodes = [];
        const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
        for (let node = walker.nextNode(); node; node = walker.nextNode())
            nodes.push(node);
        return nodes;
    };
    const inView = (node) => {
        const range = document.createRange();
        range.selectNodeContents(node);
        const box = range.getBoundingClientRect();
        return box.bottom >= 0 && box.top <= window.innerHeight;
    };

    // The first text that differs, counted in text nodes from the top.
    const before = textNodes(document.body);
    const after = textNodes(incoming.body);
    let changed = 0;
    while (changed < before.length && changed < after.length &&
           before[changed].nodeValue === after[changed].nodeValue)
        ++changed;
    const anchor = before[Math.min(changed, before.length - 1)];
    const followChange = anchor !== undefined && inView(anchor);

    document.body.replaceWith(document.adoptNode(incoming.body));
    document.title = incoming.title;
    window.scrollTo(x, y);

    const placed = after[Math.min(changed, after.length - 1)];
    if (followChange && placed && !inView(placed) && placed.parentElement)
        placed.parentElement.scrollIntoView({ block: 'nearest' });
    return 'body';
})
